// A picture of the page with the instrument switched on, for the README.
//   node page_shot.mjs SITE_DIR OUT.png   (needs tests/web's node_modules)
import { createRequire } from "node:module";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveSite } from "./serve.mjs";

const require = createRequire(new URL("../../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");
const [siteDir, out] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), "lumetra-shot-"));
const server = await serveSite(siteDir, 0);
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
  userDataDir: profile, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 660, height: 1240 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.lumetraReady === true);
  const box = await (await page.$("#face")).boundingBox();
  await page.mouse.click(box.x + 125, box.y + 687);  // KeyPower
  await new Promise((r) => setTimeout(r, 1600));
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
