// The guests' page in a real browser: Debian's Chromium, headless, driven through the DevTools
// protocol. Usage: node checkin.test.mjs HOST_PROGRAM [SCREENSHOT.png]
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import puppeteer from "puppeteer-core";

const [hostProgram, screenshot] = process.argv.slice(2);
const failures = [];
function check(what, ok, seen) {
  if (!ok) failures.push(`FAIL ${what}: seen ${JSON.stringify(seen)}`);
}

const host = spawn(hostProgram, [], { stdio: ["pipe", "pipe", "inherit"] });
const lines = createInterface({ input: host.stdout });
const waiting = [];
lines.on("line", (line) => waiting.shift()?.(line));
const nextLine = () => new Promise((resolve) => waiting.push(resolve));
const command = async (text) => { const answer = nextLine(); host.stdin.write(text + "\n"); return answer; };

const url = await nextLine();
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: "new",
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage"],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
  const response = await page.goto(url, { waitUntil: "networkidle0" });
  check("page loads", response.status() === 200, response.status());

  async function send(button, number, code) {
    await page.$eval("#number", (e, v) => { e.value = v; }, number);
    await page.$eval("#code", (e, v) => { e.value = v; }, code);
    await page.evaluate(() => { delete document.body.dataset.state; });
    await page.click(button);
    await page.waitForFunction(() => document.body.dataset.state, { timeout: 10000 });
    return page.evaluate(() => ({ state: document.body.dataset.state,
                                  text: document.getElementById("answer").textContent }));
  }

  let r = await send("#send", "0042", "C0042");
  check("check-in", r.state === "in" && r.text.length > 0, r);
  r = await send("#send", "0042", "C0042");
  check("twice", r.state === "again", r);
  r = await send("#send", "0043", "C0042");
  check("wrong code", r.state === "wrong", r);
  const hostile = "<img src=x onerror=\"document.body.dataset.owned=1\">";
  r = await send("#send", hostile, "\"'><script>document.body.dataset.owned=1</script>");
  check("hostile text", r.state === "wrong" && !(await page.evaluate(() => document.body.dataset.owned))
        && (await page.$$("img")).length === 0, r);
  for (let i = 0; i < 5; ++i)
    await send("#send", "0050", "bad" + i);
  r = await send("#send", "0050", "C0050");
  check("rate limit per number", r.state === "limited", r);

  // The audience's page after a draw: the winners, masked as the notice masks them.
  const winners = (await command("draw")).split(" ").filter((w) => w);
  await page.waitForFunction(() => document.body.dataset.draw === "1", { timeout: 15000 });
  const shown = await page.$$eval("#winners li", (items) => items.map((i) => i.textContent));
  check("winners shown", shown.length === winners.length, shown);
  check("winners masked", shown.every((s, i) => s === winners[i][0] + "**" + winners[i].slice(3)), { shown, winners });

  const staffWinner = winners.find((w) => /^\d{4}$/.test(w));
  if (staffWinner) {
    r = await send("#ask", staffWinner, "C" + staffWinner);
    check("did I win: yes", r.state === "won", r);
  }
  const other = ["0001", "0002", "0003", "0004", "0005", "0006"].find((n) => !winners.includes(n));
  r = await send("#ask", other, "C" + other);
  check("did I win: no", r.state === "notwon", r);

  // Without the token there is nothing.
  const bare = new URL(url);
  const noToken = await fetch(`${bare.protocol}//${bare.host}/`);
  check("no token", noToken.status === 404 && (await noToken.text()) === "", noToken.status);

  if (screenshot) {
    await send("#send", "0042", "C0042");
    await page.screenshot({ path: screenshot, fullPage: false });
  }
} finally {
  await browser.close();
  host.stdin.write("quit\n");
}
for (const f of failures) console.log(f);
console.log(failures.length ? "browser test failed" : "browser test passed");
process.exit(failures.length ? 1 : 0);
