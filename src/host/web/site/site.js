// The page around the instrument: the persistent file store, the face images, the screen
// opening, the panel of emulator controls and the list of saved traces. The instrument itself
// runs in lumetra.wasm.
"use strict";

const STORE = "/store";          // persistent (the browser's IndexedDB)
const FACTORY = "/factory";      // the packed default store
const SEEDED = STORE + "/.lumetra-seeded";
const RECORDING = "/tmp/lumetra-recording.txt";  // written by the instrument, outside the store

const canvas = document.getElementById("face");
const context = canvas.getContext("2d");
const faceImages = {};

function loadImage(name) {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);  // a missing image leaves a plain face
    image.src = "bmp/" + name + ".bmp";
  });
}

function isDirectory(path) {
  return FS.isDir(FS.stat(path).mode);
}

function copyTree(from, to) {
  if (!FS.analyzePath(to).exists) FS.mkdir(to);
  for (const name of FS.readdir(from)) {
    if (name === "." || name === "..") continue;
    const source = from + "/" + name;
    const target = to + "/" + name;
    if (isDirectory(source)) copyTree(source, target);
    else FS.writeFile(target, FS.readFile(source));
  }
}

function removeTree(path, keepRoot) {
  for (const name of FS.readdir(path)) {
    if (name === "." || name === "..") continue;
    const child = path + "/" + name;
    if (isDirectory(child)) removeTree(child, false);
    else FS.unlink(child);
  }
  if (!keepRoot) FS.rmdir(path);
}

// The trace folders' names ("Leakage detector", ...), from the firmware's one list.
function traceFolders() {
  const names = [];
  for (let folder = 1; ; ++folder) {
    const path = UTF8ToString(Module._lumetraTraceFolder(folder));
    if (path === "") break;
    names.push(path.replace(/^trace\//, "").replace(/\/$/, ""));
  }
  return names;
}

function seedStore() {
  copyTree(FACTORY, STORE);
  // The packed store keeps no empty folders; the trace folders start empty.
  for (const path of ["/trace", ...traceFolders().map((f) => "/trace/" + f)]) {
    if (!FS.analyzePath(STORE + path).exists) FS.mkdir(STORE + path);
  }
  FS.writeFile(SEEDED, "1");
}

let flushing = false;
let flushAgain = false;

// Writes the store to IndexedDB; a flush asked for during one runs once it has finished.
function flushStore(done) {
  if (flushing) {
    flushAgain = true;
    return;
  }
  flushing = true;
  window.lumetraFlushPending = true;
  FS.syncfs(false, () => {
    flushing = false;
    window.lumetraFlushes = (window.lumetraFlushes ?? 0) + 1;
    refreshTraces();
    if (flushAgain) {
      flushAgain = false;
      flushStore(done);
    } else {
      window.lumetraFlushPending = false;
      if (done) done();
    }
  });
}

// The object URL of the trace link used last. A link gets its URL only as it is used (the
// press of a mouse button, or the click a keyboard gives), and that revokes the URL of the
// one before: the page holds at most one, however many traces it lists and however often the
// list is rebuilt, and a download always brings the file as it is now.
let traceUrl = null;

// False when the trace is gone since the list was made (the next flush lists what is there).
function prepareTraceLink(link, path) {
  if (traceUrl !== null && link.href === traceUrl) return true;
  let bytes;
  try {
    bytes = FS.readFile(path);
  } catch {
    return false;
  }
  if (traceUrl !== null) URL.revokeObjectURL(traceUrl);
  traceUrl = URL.createObjectURL(new Blob([bytes], { type: "image/bmp" }));
  link.href = traceUrl;
  return true;
}

function refreshTraces() {
  const list = document.getElementById("traces");
  list.replaceChildren();
  for (const folder of traceFolders()) {
    const heading = document.createElement("h3");
    heading.textContent = folder;
    list.appendChild(heading);
    const path = STORE + "/trace/" + folder;
    const names = FS.analyzePath(path).exists
      ? FS.readdir(path).filter((n) => n.toLowerCase().endsWith(".bmp")).sort()
      : [];
    if (names.length === 0) {
      const empty = document.createElement("p");
      empty.className = "empty";
      empty.textContent = "none saved";
      list.appendChild(empty);
      continue;
    }
    const ul = document.createElement("ul");
    for (const name of names) {
      const li = document.createElement("li");
      const link = document.createElement("a");
      const file = path + "/" + name;
      link.href = "#";
      link.download = name;
      link.addEventListener("mousedown", () => prepareTraceLink(link, file));
      link.addEventListener("click", (event) => {
        if (!prepareTraceLink(link, file)) event.preventDefault();  // not the page itself
      });
      link.textContent = name;
      li.appendChild(link);
      ul.appendChild(li);
    }
    list.appendChild(ul);
  }
}

// The canvas keeps its 615 x 1000 pixels and is shown at the window's scale for the viewport:
// 1, or the largest scale below that fits. Clicks and taps map back in the instrument.
function fitCanvas() {
  const scale = Module._lumetraFittingScale(window.innerWidth, window.innerHeight);
  canvas.style.width = `${canvas.width * scale}px`;
  canvas.style.height = `${canvas.height * scale}px`;
  document.querySelector("main").style.width = canvas.style.width;
}

function timeStamp() {
  const t = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())}-` +
    `${two(t.getHours())}-${two(t.getMinutes())}-${two(t.getSeconds())}`;
}

// A finished recording: a link to download it, followed at once.
function offerRecording() {
  const name = `lumetra-recording-${timeStamp()}.txt`;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([FS.readFile(RECORDING)], { type: "text/plain" }));
  link.download = name;
  link.textContent = `Download ${name}`;
  link.className = "recording";
  const line = document.createElement("p");
  line.appendChild(link);
  document.getElementById("recordings").appendChild(line);
  link.click();
}

function drawPlainFace() {
  context.fillStyle = "#1c1e21";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = "#34383d";
  context.beginPath();
  context.roundRect(20, 10, canvas.width - 40, canvas.height - 20, 40);
  context.fill();
  context.fillStyle = "#000";
  context.fillRect(175, 62, 260, 340);
}

// The panel: each control is one call into the instrument's controls, which keeps nothing
// beyond the page. The conditions come from the instrument's own table.
function setUpControls() {
  const select = document.getElementById("network-condition");
  for (let i = 0; ; ++i) {
    const name = UTF8ToString(Module._lumetraConditionName(i));
    if (name === "") break;
    const option = document.createElement("option");
    option.value = String(i);
    option.dataset.name = name;
    option.textContent = UTF8ToString(Module._lumetraConditionLabel(i));
    select.appendChild(option);
  }
  const level = document.getElementById("battery-level");
  const batteryShown = document.getElementById("battery-shown");
  document.getElementById("battery-set").addEventListener("click", () => {
    const text = level.value.trim();
    const percent = /^[0-9]{1,3}$/.test(text) ? Number(text) : -1;
    if (Module._lumetraSetBattery(percent) !== 1) batteryShown.textContent = "want 0 to 100";
  });
  document.getElementById("battery-run-down").addEventListener("click", () => {
    Module._lumetraRunDownBattery();
  });
  document.getElementById("network-raise").addEventListener("click", () => {
    Module._lumetraSetNetwork(Number(select.value));
  });
  const clock = document.getElementById("clock-value");
  const clockNote = document.getElementById("clock-note");
  document.getElementById("clock-set").addEventListener("click", () => {
    const set = Module.ccall("lumetraSetClock", "number", ["string"], [clock.value.trim()]);
    clockNote.textContent = set === 1 ? "set" : "want a real UTC time, YYYY-MM-DDTHH:MM:SSZ";
  });
}

// The panel's scenario: the chosen files go into the store's scenarios/, the .toml among them
// is read by the instrument, and its name is kept there too, so the next visit runs it again.
const SCENARIOS = STORE + "/scenarios";
const CHOSEN = SCENARIOS + "/.chosen";

function chooseScenario(name) {
  const chosen = Module.ccall("lumetraChooseScenario", "number", ["string"],
                              ["scenarios/" + name]);
  document.getElementById("scenario-note").textContent =
    UTF8ToString(Module._lumetraScenarioLine());
  return chosen === 1;
}

function setUpScenario() {
  const input = document.getElementById("scenario-files");
  input.addEventListener("change", async () => {
    const files = Array.from(input.files);
    const scenario = files.find((f) => f.name.toLowerCase().endsWith(".toml"));
    if (!scenario) {
      document.getElementById("scenario-note").textContent = "no .toml file among them";
      return;
    }
    if (!FS.analyzePath(SCENARIOS).exists) FS.mkdir(SCENARIOS);
    for (const file of files) {
      FS.writeFile(SCENARIOS + "/" + file.name, new Uint8Array(await file.arrayBuffer()));
    }
    if (chooseScenario(scenario.name)) FS.writeFile(CHOSEN, scenario.name);
    flushStore();
    input.value = "";
  });
  if (FS.analyzePath(CHOSEN).exists) chooseScenario(FS.readFile(CHOSEN, { encoding: "utf8" }));
}

var Module = {
  noInitialRun: true,
  canvas: canvas,
  preRun: [
    () => {
      FS.mkdir(STORE);
      FS.mount(IDBFS, {}, STORE);
      Module.addRunDependency("lumetra-store");
      FS.syncfs(true, () => Module.removeRunDependency("lumetra-store"));
    },
  ],
  onRuntimeInitialized: async () => {
    if (!FS.analyzePath(SEEDED).exists) {
      seedStore();
      await new Promise((resolve) => flushStore(resolve));
    }
    const names = ["lumetra"];
    for (let code = 0; ; ++code) {
      const key = UTF8ToString(Module._lumetraKeyName(code));
      if (key === "") break;
      names.push(key, key + "0");
    }
    const images = await Promise.all(names.map(loadImage));
    names.forEach((name, i) => { faceImages[name] = images[i]; });
    refreshTraces();
    fitCanvas();
    window.addEventListener("resize", fitCanvas);
    setUpControls();
    document.getElementById("status").textContent =
      "Click the pictured keys; the red power key switches the instrument on.";
    Module.callMain([]);
    setUpScenario();
    window.lumetraReady = true;
  },


  // Called by the shell.
  lumetraDrawFace: () => {
    const face = faceImages["lumetra"];
    if (face) context.drawImage(face, 0, -160);
    else drawPlainFace();
  },
  lumetraDrawKey: (name, pressed, x, y) => {
    const image = faceImages[pressed ? name : name + "0"];
    if (image) context.drawImage(image, x, y);
  },
  lumetraDrawScreen: (pixels, width, height, left, top) => {
    const bytes = HEAPU8.subarray(pixels, pixels + width * height * 4);
    context.putImageData(new ImageData(new Uint8ClampedArray(bytes), width, height), left, top);
  },
  lumetraSetHandCursor: (on) => { canvas.style.cursor = on ? "pointer" : "default"; },
  lumetraFlushStore: () => flushStore(),
  lumetraShowRecording: (recording, canStart) => {
    const button = document.getElementById("record");
    button.textContent = recording ? "Stop recording" : "Start recording";
    button.disabled = !recording && !canStart;
    button.title = recording || canStart ? "" : "A recording starts with the instrument off";
  },
  // The conditions have nothing to reach while the instrument is off.
  lumetraShowInstrument: (on, battery) => {
    document.getElementById("network-condition").disabled = !on;
    document.getElementById("network-raise").disabled = !on;
    document.getElementById("network-note").textContent =
      on ? "" : "with the instrument switched on";
    document.getElementById("battery-shown").textContent = `now ${battery} %`;
  },
};

document.getElementById("record").addEventListener("click", () => {
  if (document.getElementById("record").textContent === "Stop recording") {
    if (Module._lumetraStopRecording()) offerRecording();
  } else {
    Module._lumetraStartRecording();
  }
});

document.getElementById("reset").addEventListener("click", () => {
  if (!window.confirm("Replace every file of the instrument (settings, lists and saved traces) " +
                      "with the factory files?")) {
    return;
  }
  removeTree(STORE, true);
  seedStore();
  flushStore(() => window.location.reload());
});
