// Writes docs/pictures/laptop.png, inspector.png and phone.png: the page on a laptop (1366 x 768), its inspector, and on a phone (390 x 844 at ratio 2).
// Run by hand after `make web`: cd front/web/test && node page_pictures.mjs
import { StartServer } from "./server.mjs";
import { LaunchBrowser, MenuPixels, OpenShell, PagePoint, WaitForPixels } from "./helpers.mjs";

const kRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;
const Out = (name) => new URL(`../../../docs/pictures/${name}`, import.meta.url).pathname;
const kSettleMs = 4000;   // the example's timed lines have all appeared

const server = await StartServer(kRoot, 60000);
const browser = await LaunchBrowser();
try {
  // A laptop: the example running, the pointer over the desktop, the side panel beside it.
  const laptop = await OpenShell(browser, server.url, { script: null, device: { viewport: { width: 1366, height: 768 } } });
  await laptop.page.waitForTimeout(kSettleMs);
  const spot = await PagePoint(laptop.page, 470, 330);
  await laptop.page.mouse.move(spot.x, spot.y);
  await laptop.page.waitForTimeout(200);
  await laptop.page.screenshot({ path: Out("laptop.png") });
  console.log(`wrote ${Out("laptop.png")}`);

  // The inspector on the laptop: the run held at the moment the Notes window opened, before
  // the Message Box, with that moment's tree beside the events.
  await laptop.page.click("#inspect");
  await laptop.page.click("#inspect-events li:has-text('window-opened 2 Notes')");
  await laptop.page.waitForFunction(() => window.tivora.shell.history().held &&
    document.getElementById("inspect-tree").textContent.startsWith("At "));
  await laptop.page.waitForTimeout(200);
  await laptop.page.screenshot({ path: Out("inspector.png") });
  console.log(`wrote ${Out("inspector.png")}`);

  // A phone, in trackpad mode as a phone starts: a long press opens the desktop's menu
  // where the pointer is (the screen's middle); the screen, toolbar and command line.
  const { page } = await OpenShell(browser, server.url, {
    script: null, device: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  });
  await page.waitForTimeout(kSettleMs);
  const at = await PagePoint(page, 430, 250);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 0 }] });
  await page.waitForTimeout(800);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await WaitForPixels(page, MenuPixels(320, 240));
  await page.screenshot({ path: Out("phone.png"), clip: { x: 0, y: 0, width: 390, height: 640 } });
  console.log(`wrote ${Out("phone.png")}`);
} finally {
  await browser.close();
  await server.Stop();
}
