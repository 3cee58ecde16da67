// Writes docs/pictures/phone.png: the page on a phone (390 x 844 at ratio 2), the example running, its menu open, the top of the page.
// Run by hand after `make web`: cd front/web/test && node phone_picture.mjs
import { StartServer } from "./server.mjs";
import { LaunchBrowser, MenuPixels, OpenShell, PagePoint, WaitForPixels } from "./helpers.mjs";

const kRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;
const kOut = new URL("../../../docs/pictures/phone.png", import.meta.url).pathname;
const kSettleMs = 4000;   // the example's timed lines have all appeared

const server = await StartServer(kRoot, 60000);
const browser = await LaunchBrowser();
try {
  const { page } = await OpenShell(browser, server.url, {
    script: null, device: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  });
  await page.waitForTimeout(kSettleMs);
  // A long press on the desktop opens its menu.
  const at = await PagePoint(page, 430, 250);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 0 }] });
  await page.waitForTimeout(800);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await WaitForPixels(page, MenuPixels(430, 250));
  await page.screenshot({ path: kOut, clip: { x: 0, y: 0, width: 390, height: 600 } });
  console.log(`wrote ${kOut}`);
} finally {
  await browser.close();
  await server.Stop();
}
