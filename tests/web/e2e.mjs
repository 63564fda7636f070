// The instrument in a real headless browser: the page loads, KeyPower shows the start-up
// screen and then the mode menu, KeyF2 the Trace menu, the panel's battery control brings the
// low-battery notice with the next frame, and a brightness set before a shut-down with "Yes"
// is still there after the page is reloaded; on a phone's viewport the canvas fits, taps work
// the keys and a recording made there replays headless; a scenario chosen in the panel runs
// and is kept. Every expected screen is the headless
// shell's frame for the same keys, compared pixel for pixel. The list of saved traces holds no
// object URL however often it is rebuilt, and a link used gets one, the only one.
//   node e2e.mjs SITE_DIR LUMETRA_HEADLESS FILESTORE
import { execFileSync, spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";
import { serveSite } from "../../tools/web/serve.mjs";

const [siteDir, headless, filestore] = process.argv.slice(2);
if (!filestore) {
  console.error("usage: node e2e.mjs SITE_DIR LUMETRA_HEADLESS FILESTORE");
  process.exit(2);
}

const SCREEN = { left: 185, top: 72, width: 240, height: 320 };
const KEYS = { KeyPower: [125, 687], KeyF1: [191, 463], KeyF2: [267, 463], KeyF4: [417, 463],
  KeyLeft: [195, 593], Key0: [304, 863] };
let passed = 0;
const scratch = mkdtempSync(join(tmpdir(), "lumetra-web-"));

function fail(message) {
  throw new Error(message);
}

// The headless shell's frames for a script, read from binary PPM shots.
function referenceFrames(script, names) {
  const store = join(scratch, "store-" + names.join("-"));
  cpSync(filestore, store, { recursive: true });
  // A free loopback port for the link, never the instrument's own.
  const link = ["--link-address", "127.0.0.1", "--link-port", "0"];
  execFileSync(headless, ["--dir", store, ...link, "-e", script]);
  const frames = {};
  for (const name of names) {
    const ppm = readFileSync(join(store, name + ".ppm"));
    const header = ppm.subarray(0, 15).toString("latin1");
    if (!header.startsWith("P6\n240 320\n255\n")) fail(`unexpected shot header in ${name}`);
    frames[name] = ppm.subarray(15);
  }
  return frames;
}

function findChromium() {
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      try {
        execFileSync("test", ["-x", join(dir, name)]);
        return join(dir, name);
      } catch {}
    }
  }
  fail("no chromium on PATH");
}

async function screenPixels(page) {
  return page.evaluate(({ left, top, width, height }) => {
    const data = document.getElementById("face").getContext("2d")
      .getImageData(left, top, width, height).data;
    const rgb = new Array(width * height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) {
      rgb[j++] = data[i];
      rgb[j++] = data[i + 1];
      rgb[j++] = data[i + 2];
    }
    return rgb;
  }, SCREEN);
}

function firstDifference(actual, expected) {
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] !== expected[i]) {
      const pixel = Math.floor(i / 3);
      return `pixel (${pixel % 240}, ${Math.floor(pixel / 240)}) from the top: ` +
        `got ${actual.slice(pixel * 3, pixel * 3 + 3)}, expected ${[...expected.subarray(pixel * 3, pixel * 3 + 3)]}`;
    }
  }
  return null;
}

// Waits until the screen opening shows `expected`; fails with the first differing pixel.
// A screen that stands only a while ends the wait early once `after`, the screen that
// follows it, is shown; the limit itself is generous, for a loaded machine.
async function expectScreen(page, expected, what, timeoutMs = 15000, after = null) {
  const end = Date.now() + timeoutMs;
  let difference;
  do {
    const pixels = await screenPixels(page);
    difference = firstDifference(pixels, expected);
    if (difference === null) {
      passed += 1;
      console.log(`ok: ${what}`);
      return;
    }
    if (after !== null && firstDifference(pixels, after) === null) {
      fail(`${what}: the next screen came first (${difference})`);
    }
    await new Promise((r) => setTimeout(r, 20));
  } while (Date.now() < end);
  fail(`${what}: ${difference}`);
}

async function click(page, key) {
  const box = await (await page.$("#face")).boundingBox();
  const [x, y] = KEYS[key];
  await page.mouse.click(box.x + x, box.y + y);
}

async function openInstrument(page, url) {
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.lumetraReady === true, { timeout: 60000 });
  return Date.now() - started;
}

// Saved traces: every flush rebuilds the list, which must not keep an object URL per trace
// and flush; using links leaves one URL alive, that of the last, with the file's bytes.
async function checkTraceLinks(page) {
  await page.evaluate(() => {
    for (let i = 0; i < 3; ++i) {
      FS.writeFile(`/store/trace/Leakage detector/t${i}.bmp`, new Uint8Array([66, 77, i]));
    }
  });
  for (let i = 0; i < 5; ++i) {
    await page.evaluate(() => Module.lumetraFlushStore());
    await page.waitForFunction(() => !window.lumetraFlushPending, { timeout: 15000 });
  }
  const links = await page.$$("#traces a");
  if (links.length !== 3) fail(`the trace list shows ${links.length} links, not 3`);
  let live = await page.evaluate(() => window.lumetraLiveUrls());
  if (live !== 0) fail(`the trace list keeps ${live} object URLs after five flushes`);
  // The download itself is held back; the URL it would take is what counts.
  await page.evaluate(() => document.addEventListener("click", (e) => e.preventDefault()));
  await links[0].click();
  await links[1].click();
  live = await page.evaluate(() => window.lumetraLiveUrls());
  if (live !== 1) fail(`${live} object URLs alive after two links were used, not 1`);
  const bytes = await page.evaluate(async () => {
    const link = document.querySelectorAll("#traces a")[1];
    return [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())];
  });
  if (bytes.join() !== "66,77,1") fail(`the second trace's link brings ${bytes}`);
  passed += 1;
  console.log("ok: trace links make one object URL, when used");
}

const frames = {
  ...referenceFrames("key KeyPower; shot startup.ppm; wait 1500; shot menu.ppm; key KeyF2; shot trace.ppm",
    ["startup", "menu", "trace"]),
  ...referenceFrames("key KeyPower; wait 1500; key KeyF2; key KeyF1; battery 20; key Key0; " +
    "shot low.ppm", ["low"]),
  ...referenceFrames("key KeyPower; wait 1500; key KeyF4; key KeyLeft; key KeyLeft; key KeyLeft; " +
    "key KeyPower; key KeyF1; key KeyPower; wait 1500; shot dim.ppm", ["dim"]),
};
if (firstDifference([...frames.dim], frames.menu) === null) fail("the dimmed menu matches the bright one");

const server = await serveSite(siteDir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  userDataDir: join(scratch, "profile"),
  args,
});
let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 700, height: 1100 });
  // Counts the page's object URLs that are still alive.
  await page.evaluateOnNewDocument(() => {
    const live = new Set();
    const create = URL.createObjectURL.bind(URL);
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.createObjectURL = (object) => {
      const made = create(object);
      live.add(made);
      return made;
    };
    URL.revokeObjectURL = (made) => {
      live.delete(made);
      revoke(made);
    };
    window.lumetraLiveUrls = () => live.size;
  });
  const loadMs = await openInstrument(page, url);
  console.log(`page load to the face painted: ${loadMs} ms`);

  const raiseDisabled = () => page.$eval("#network-raise", (b) => b.disabled);
  if (!(await raiseDisabled())) fail("the conditions can be raised while the instrument is off");
  await click(page, "KeyPower");
  await expectScreen(page, frames.startup, "KeyPower shows the start-up screen", 15000, frames.menu);
  await expectScreen(page, frames.menu, "then the mode menu");
  await click(page, "KeyF2");
  await expectScreen(page, frames.trace, "KeyF2 shows the Trace menu");
  if (await raiseDisabled()) fail("the conditions stay greyed while the instrument is on");

  // The panel sets 20 %: nothing is drawn until the instrument's next frame, which Key0 (a
  // key that moves nothing) brings with the low-battery notice over the mode menu.
  await click(page, "KeyF1");
  await expectScreen(page, frames.menu, "KeyF1 shows the mode menu again");
  // The panel's controls are clicked in the page itself, which leaves the face where it is.
  const setBattery = (percent) => page.$eval("#battery-level", (input, value) => {
    input.value = value;
    document.getElementById("battery-set").click();
  }, String(percent));
  await setBattery(20);
  await page.waitForFunction(() =>
    document.getElementById("battery-shown").textContent === "now 20 %", { timeout: 15000 });
  await expectScreen(page, frames.menu, "the battery set, the screen waits for its next frame");
  await click(page, "Key0");
  await expectScreen(page, frames.low, "the panel's 20 % brings the low-battery notice");
  await setBattery(70);

  await click(page, "KeyF1");
  await click(page, "KeyF4");
  for (let i = 0; i < 3; ++i) await click(page, "KeyLeft");
  await click(page, "KeyPower");
  await click(page, "KeyF1");
  await page.waitForFunction(() => window.lumetraFlushes > 0 && !window.lumetraFlushPending,
    { timeout: 15000 });

  await openInstrument(page, url);
  await click(page, "KeyPower");
  await expectScreen(page, frames.dim, "after a reload the brightness is kept");

  await checkTraceLinks(page);

  // A phone's viewport with a touch screen, on a fresh store: the canvas is shown at the
  // window's fitting scale, taps press the keys where they are shown, and a recording made
  // here replays in the headless shell to the same screen.
  const context = await browser.createBrowserContext();
  const phone = await context.newPage();
  await phone.setViewport({ width: 480, height: 700, hasTouch: true });
  await openInstrument(phone, url);
  const shown = await (await phone.$("#face")).boundingBox();
  const scale = 0.7;  // the largest in hundredths at which 615 x 1000 fits 480 x 700
  if (Math.abs(shown.width - 615 * scale) > 0.01 || Math.abs(shown.height - 1000 * scale) > 0.01) {
    fail(`the canvas is shown ${shown.width} x ${shown.height}, not at scale ${scale}`);
  }
  passed += 1;
  console.log(`ok: the canvas fits the viewport at scale ${scale}`);
  // The record button lies below the face: the page is scrolled back before each tap.
  const tap = async (key) => {
    await phone.evaluate(() => window.scrollTo(0, 0));
    const box = await (await phone.$("#face")).boundingBox();
    const [x, y] = KEYS[key];
    await phone.touchscreen.tap(box.x + x * scale, box.y + y * scale);
  };
  await phone.click("#record");
  await phone.waitForFunction(
    () => document.getElementById("record").textContent === "Stop recording", { timeout: 15000 });
  await tap("KeyPower");
  await expectScreen(phone, frames.startup, "a tap on KeyPower shows the start-up screen", 15000,
    frames.menu);
  await expectScreen(phone, frames.menu, "then the mode menu");
  await tap("KeyF2");
  await expectScreen(phone, frames.trace, "a tap on KeyF2 shows the Trace menu");
  // A control from the panel goes into the recording too.
  await tap("KeyF1");
  await expectScreen(phone, frames.menu, "a tap on KeyF1 shows the mode menu again");
  await phone.$eval("#battery-level", (input) => {
    input.value = "20";
    document.getElementById("battery-set").click();
  });
  await tap("Key0");
  await expectScreen(phone, frames.low, "the panel's 20 % and a tap bring the low-battery notice");
  await phone.click("#record");
  // A new recording starts with the instrument off: with it on, the button waits.
  const button = await phone.evaluate(() => {
    const b = document.getElementById("record");
    return `${b.textContent}, ${b.disabled ? "disabled" : "enabled"}`;
  });
  if (button !== "Start recording, disabled") fail(`after the recording: ${button}`);
  const recording = await phone.evaluate(async () => {
    const link = document.querySelector("#recordings a.recording");
    return link ? { name: link.download, text: await (await fetch(link.href)).text() } : null;
  });
  if (recording === null) fail("no recording to download");
  const keys = recording.text.split("\n").filter((l) => l.startsWith("key "));
  if (keys.join(",") !== "key KeyPower,key KeyF2,key KeyF1,key Key0") {
    fail(`recorded keys: ${keys.join(",")}`);
  }
  if (!recording.text.split("\n").includes("battery 20")) fail("the panel's control is not recorded");
  const clock = /clock (\S+),/.exec(recording.text.split("\n")[0])?.[1];
  if (!clock) fail(`no clock in the recording's header: ${recording.text.split("\n")[0]}`);
  const replayStore = join(scratch, "replay");
  cpSync(filestore, replayStore, { recursive: true });
  const recordingFile = join(scratch, recording.name);
  writeFileSync(recordingFile, recording.text);
  const replay = spawnSync(headless, ["--dir", replayStore, "--clock", clock, "--link-address",
    "127.0.0.1", "--link-port", "0", "--script", recordingFile, "-e", "shot replayed.ppm"],
  { encoding: "utf8" });
  if (replay.status !== 0 || replay.stderr !== "") {
    fail(`the replay: status ${replay.status}, ${replay.stderr}`);
  }
  const replayed = readFileSync(join(replayStore, "replayed.ppm")).subarray(15);
  const difference = firstDifference(await screenPixels(phone), replayed);
  if (difference !== null) fail(`the replay ends on another screen: ${difference}`);
  passed += 1;
  console.log("ok: the page's recording replays headless to the same screen, with nothing to say");
  await context.close();

  // A scenario chosen in the panel, on a fresh store: a file that cannot be used is its one
  // line, one that can runs, and it is kept in the page's store for the next visit.
  const scenarioContext = await browser.createBrowserContext();
  const trainer = await scenarioContext.newPage();
  await openInstrument(trainer, url);
  const bad = join(scratch, "bad.toml");
  const good = join(scratch, "town.toml");
  writeFileSync(bad, "[drive]\npoints = [[29.9404, -90.063]]\n[[leaks]]\nlatitude = 29.94\n");
  writeFileSync(good, "name = \"Town\"\n[drive]\npoints = [[29.9404, -90.063]]\n");
  const note = () => trainer.$eval("#scenario-note", (n) => n.textContent);
  const choose = async (file, said) => {
    await (await trainer.$("#scenario-files")).uploadFile(file);
    await trainer.waitForFunction((text) =>
      document.getElementById("scenario-note").textContent === text, { timeout: 15000 }, said)
      .catch(async () => fail(`the scenario note says '${await note()}', not '${said}'`));
  };
  await choose(bad, "scenarios/bad.toml:3: leaks[1].longitude: missing");
  const ran = "scenario scenarios/town.toml (Town) runs from the next power-on";
  await choose(good, ran);
  await trainer.waitForFunction(() => !window.lumetraFlushPending, { timeout: 15000 });
  await openInstrument(trainer, url);
  if ((await note()) !== ran) fail(`after a reload the scenario note says '${await note()}'`);
  passed += 1;
  console.log("ok: a scenario chosen in the panel runs, is kept, and a bad one is its one line");
  await scenarioContext.close();
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`browser: ${passed} passed, ${status === 0 ? 0 : 1} failed`);
process.exit(status);
