// Turns Google Benchmark's JSON (with repetitions) and bench/targets.txt into one table:
// each measured item, its median, its target and the ratio to it. A target "fill" compares
// with the plain 240 x 320 fill, the lower bound of any screen redraw.
//   node table.mjs RESULTS.json TARGETS.txt [EXTRA.json]
import { readFileSync } from "node:fs";

const [resultsPath, targetsPath, extraPath] = process.argv.slice(2);
const results = JSON.parse(readFileSync(resultsPath, "utf8")).benchmarks;
const UNIT_NS = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };

function parseTime(text) {
  const m = /^([0-9.]+)(ns|us|ms|s)$/.exec(text);
  if (!m) throw new Error(`bad time '${text}' in ${targetsPath}`);
  return Number(m[1]) * UNIT_NS[m[2]];
}

function show(ns) {
  if (ns >= 1e9) return (ns / 1e9).toFixed(2) + " s";
  if (ns >= 1e6) return (ns / 1e6).toFixed(2) + " ms";
  if (ns >= 1e3) return (ns / 1e3).toFixed(1) + " us";
  return ns.toFixed(0) + " ns";
}

const medians = new Map();
for (const r of results) {
  if (r.aggregate_name !== "median") continue;
  // Repetitions and real-time measurement show in the run's name; the targets name the item.
  const name = r.run_name.replace(/\/(repeats:\d+|real_time)/g, "");
  medians.set(name, r.real_time * UNIT_NS[r.time_unit]);
}

const rows = [];
const fill = medians.get("BM_PlainFill");
for (const line of readFileSync(targetsPath, "utf8").split("\n")) {
  if (!line.trim() || line.startsWith("#")) continue;
  const [name, target, ...what] = line.trim().split(/\s+/);
  const median = medians.get(name);
  if (median === undefined) {
    rows.push([what.join(" "), "not measured", target, ""]);
    continue;
  }
  if (target === "-") {
    rows.push([what.join(" "), show(median), "", ""]);
  } else if (target.startsWith("fill")) {
    const goal = target.includes("<=") ? ` (goal ${target.split("<=")[1]}x)` : "";
    rows.push([what.join(" "), show(median), "plain fill" + goal, (median / fill).toFixed(2) + "x fill"]);
  } else {
    const limit = parseTime(target);
    rows.push([what.join(" "), show(median), "under " + show(limit), (median / limit).toFixed(2)]);
  }
  medians.delete(name);
}
for (const [name, median] of medians) rows.push([name, show(median), "", ""]);
if (extraPath) for (const row of JSON.parse(readFileSync(extraPath, "utf8"))) rows.push(row);

const header = ["What", "Median", "Target", "Ratio"];
console.log(`| ${header.join(" | ")} |`);
console.log(`|${header.map(() => "---").join("|")}|`);
for (const row of rows) console.log(`| ${row.join(" | ")} |`);
