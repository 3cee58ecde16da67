// The inspector's bench: what the page's history of a busy run holds and takes, and how soon a chosen moment shows.
// Usage: WEB_ROOT=build-web node history.bench.mjs [moments]   (make bench-web runs it)
// The page runs a start script that opens and closes a window and slides the taskbar in and
// out for ever; the run is held and stepped 11 minutes of machine time on at once (a step
// runs as fast as the machine goes). Then moments spread over the history are chosen, each
// timed from the choice to the first animation frame after the machine stands at it.
import { StartServer } from "./server.mjs";
import { LaunchBrowser, OpenShell } from "./helpers.mjs";

const kMoments = Number(process.argv[2] || 40);
const kRunMs = 11 * 60 * 1000;
const kGoalKeepsMs = 10 * 60 * 1000;
const kGoalBytes = 32 * 1024 * 1024;
const kGoalShowMs = 100;
const kScript = "DEL 1\nCREATEWINDOW Log\nSAYIN 1 tick\nSHOWBAR\nHIDEBAR\nREAD start.app\n";
const kWebRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const server = await StartServer(kWebRoot, 10 * 60 * 1000);
const browser = await LaunchBrowser();
let figures;
try {
  const { page } = await OpenShell(browser, server.url, { script: kScript });
  figures = await page.evaluate(async ([runMs, moments]) => {
    const shell = window.tivora.shell;
    const history = shell.history();
    const channel = new MessageChannel();
    const Turn = () => new Promise((resolve) => {
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    });
    const Standing = () => history.settled;
    history.hold();
    while (!Standing()) await Turn();
    const stepStart = performance.now();
    history.step("time", runMs);
    while (!Standing()) await new Promise((resolve) => setTimeout(resolve, 50));
    const stepMs = performance.now() - stepStart;
    history.resumeHere();
    const kept = { bytes: history.bytes, oldestMs: history.oldestMs, newestMs: history.newestMs };
    const events = history.events();
    const times = [];
    for (let k = 0; k < moments; k++) {
      const e = events[Math.floor((k + 0.5) * events.length / moments)];
      const start = performance.now();
      history.goToEvent(e.n);
      while (!(Standing() && shell.time === history.momentOf(e.n))) await Turn();
      await new Promise((resolve) => requestAnimationFrame(resolve));
      times.push(performance.now() - start);
    }
    history.backToNow();
    return { ...kept, events: events.length, times, stepMs };
  }, [kRunMs, kMoments]);
} finally {
  await browser.close();
  await server.Stop();
}

const keptMs = figures.newestMs - figures.oldestMs;
const show = Median(figures.times);
const worst = Math.max(...figures.times);
console.log("");
console.log(`inspector history: a run of ${kRunMs / 60000} minutes of machine time (stepped in ${(figures.stepMs / 1000).toFixed(1)} s), ` +
  `${figures.events} events kept, ${kMoments} moments chosen across it`);
console.log("");
console.log("| measure | figure | goal | verdict |");
console.log("|---|---|---|---|");
console.log(`| history kept: machine time, bytes | ${(keptMs / 60000).toFixed(1)} min in ${(figures.bytes / 1048576).toFixed(1)} MB | ` +
  `≥ ${kGoalKeepsMs / 60000} min, ≤ ${kGoalBytes / 1048576} MB | ` +
  `${keptMs >= kGoalKeepsMs && figures.bytes <= kGoalBytes ? "met" : "missed"} |`);
console.log(`| a chosen moment to its screen shown (median, worst) | ${show.toFixed(1)} ms, ${worst.toFixed(1)} ms | ` +
  `≤ ${kGoalShowMs} ms | ${worst <= kGoalShowMs ? "met" : "missed"} |`);
