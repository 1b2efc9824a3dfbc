// The console in a real browser: headless Chromium (Debian's) driven by puppeteer-core, against
// `phonesetting serve` on a fresh home. Usage: node console_test.mjs TOOL SCREENSHOT_DIR
// The browser is found on PATH (chromium) or named by PHONESETTING_CHROMIUM.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const [tool, shots] = process.argv.slice(2);
if (!tool || !shots) {
  console.error("usage: node console_test.mjs TOOL SCREENSHOT_DIR");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), "phonesetting-console-"));
fs.chmodSync(home, 0o700);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "phonesetting-chromium-"));
const env = { ...process.env, PHONESETTING_STORE: "sqlite", PHONESETTING_LOG: "none" };

function run(...words) {
  return execFileSync(tool, ["--home", home, ...words], { env, encoding: "utf8" });
}

function findChromium() {
  if (process.env.PHONESETTING_CHROMIUM) return process.env.PHONESETTING_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on PATH (set PHONESETTING_CHROMIUM)");
}

let passed = 0;
let failed = 0;
async function step(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok   ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// Relay A inside 09:00-18:00 every day of the week.
run("schedule", "add", "3", "type=weekly", "days=0123456", "time=09:00-18:00");
run("relay", "set", "A", "ids=3/", "enable=1");
run("lan", "set", "ip=192.0.2.10");
run("doorkey", "pin", "add", "7", "code=1234", "name=front", "status=always");

// A file served slowly on 127.0.0.1, for the downloads page: 64 KiB in eight pieces.
const files = http.createServer((request, response) => {
  response.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": 65536 });
  let sent = 0;
  const piece = () => {
    response.write(Buffer.alloc(8192, 0x61));
    if (++sent < 8) setTimeout(piece, 150); else response.end();
  };
  piece();
});
await new Promise((resolve) => files.listen(0, "127.0.0.1", resolve));
const fileUrl = `http://127.0.0.1:${files.address().port}/file.bin`;

const server = spawn(tool, ["--home", home, "serve", "--port", "0"], {
  env,
  stdio: ["ignore", "pipe", "pipe"],
});
const link = await new Promise((resolve, reject) => {
  const lines = readline.createInterface({ input: server.stdout });
  lines.once("line", resolve);
  server.once("exit", (code) => reject(new Error(`serve ended with ${code}`)));
  setTimeout(() => reject(new Error("serve printed no link")), 10000);
});
const origin = new URL(link).origin;

const flags = ["--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
// Chromium's sandbox cannot start as root; every other user keeps it.
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  userDataDir: profile,
  args: flags,
});
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 900 });
const shot = (name) => page.screenshot({ path: path.join(shots, `${name}.png`) });
const ipValue = () => page.$eval("#f-ip", (input) => input.value);

try {
  await step("the printed link signs in and leads to the settings", async () => {
    await page.goto(link);
    // The sign-in page moves on to the settings by itself.
    await page.waitForFunction(() => location.pathname === "/" && location.search === "" &&
      document.title.startsWith("Settings"), { timeout: 10000 });
    expect(page.url() === `${origin}/`, `landed on ${page.url()}`);
    expect((await page.title()).startsWith("Settings"), "no settings page");
    await shot("index");
  });

  await step("a bad LAN address shows the description's check beside the field", async () => {
    await page.goto(`${origin}/record/lan`);
    const kind = await page.$eval("#k-ip", (node) => node.textContent);
    expect(kind.includes("IPv4"), `the field's kind reads "${kind}"`);
    await page.$eval("#f-ip", (input) => { input.value = ""; });
    await page.type("#f-ip", "192.0.2.300");
    await Promise.all([page.waitForNavigation(), page.click("button[name=save]")]);
    const message = await page.$eval("tr:has(#f-ip) .field-error", (node) => node.textContent);
    expect(message.includes("IPv4") && message.includes("192.0.2.300"), `message "${message}"`);
    expect((await ipValue()) === "192.0.2.300", "what was typed is kept for fixing");
    await shot("lan-refused");
    expect(run("lan", "show").includes("ip=192.0.2.10\n"), "the refused value reached the store");
  });

  await step("fixed and saved", async () => {
    await page.$eval("#f-ip", (input) => { input.value = ""; });
    await page.type("#f-ip", "192.0.2.20");
    await Promise.all([page.waitForNavigation(), page.click("button[name=save]")]);
    expect((await ipValue()) === "192.0.2.20", "the form does not show the saved value");
    expect(run("lan", "show").includes("ip=192.0.2.20\n"), "the store does not hold it");
    await shot("lan-saved");
  });

  await step("a set from another process arrives without a reload", async () => {
    await page.waitForFunction(() => document.body.dataset.live === "1", { timeout: 10000 });
    run("lan", "set", "ip=192.0.2.30");
    await page.waitForFunction(() => document.querySelector("#f-ip").value === "192.0.2.30",
      { timeout: 10000 });
    const feed = await page.$eval("#feed", (node) => node.textContent);
    expect(feed.includes("set 17 2 192.0.2.30"), "the live panel does not show the set");
    await shot("lan-live");
  });

  await step("relay A's week has its window where the schedule puts it", async () => {
    await page.goto(`${origin}/relay/A`);
    const states = await page.$$eval("svg.week rect", (cells) =>
      cells.map((cell) => [Number(cell.dataset.hour), cell.dataset.state]));
    expect(states.length === 7 * 24, `${states.length} cells`);
    for (const [hour, state] of states) {
      const want = hour >= 9 && hour < 18 ? "in" : hour === 18 ? "part" : "out";
      expect(state === want, `hour ${hour} is ${state}, not ${want}`);
    }
    const why = await page.$eval("svg.week rect[data-hour='10'] title", (node) => node.textContent);
    expect(why.includes("schedule 3"), `hover text "${why}"`);
    await shot("relay-a");
  });

  await step("an apply left unconfirmed goes back by itself", async () => {
    await page.goto(`${origin}/record/lan`);
    await page.$eval("#f-ip", (input) => { input.value = ""; });
    await page.type("#f-ip", "192.0.2.99");
    await page.$eval("input[name=seconds]", (input) => { input.value = "5"; });
    await Promise.all([page.waitForNavigation(), page.click("button[name=apply]")]);
    expect((await page.$("#apply")) !== null, "no pending apply shown");
    expect(run("lan", "show").includes("ip=192.0.2.99\n"), "the apply was not saved");
    await shot("lan-applied");
    await page.waitForFunction(() => document.querySelector("#f-ip")?.value === "192.0.2.30" &&
      document.querySelector("#apply") === null, { timeout: 20000 });
    expect(run("lan", "show").includes("ip=192.0.2.30\n"), "the store did not roll back");
    await shot("lan-rolled-back");
  });

  await step("a PIN key added on its page is listed masked", async () => {
    await page.goto(`${origin}/doorkey/pin`);
    await page.type("form.record input[name=id]", "9");
    await page.type("input[name=words]", 'code=5678 name="side door" status=never');
    await Promise.all([page.waitForNavigation(), page.click("button[value=add]")]);
    const keys = await page.$eval("#keys", (node) => node.textContent);
    expect(keys.includes("side door") && !keys.includes("5678"), `keys "${keys}"`);
    expect(run("doorkey", "pin", "list", "--reveal").includes("code=5678"), "not stored");
    await shot("doorkey-pin");
  });

  await step("a PIN key check says why", async () => {
    await page.goto(`${origin}/card`);
    await page.type("input[name=key]", "pin:7");
    await Promise.all([page.waitForNavigation(), page.click("form:has(input[name=key]) button")]);
    const verdict = await page.$eval("#verdict", (node) => node.textContent);
    expect(verdict.includes("passes") && verdict.includes("always allowed"),
      `verdict "${verdict}"`);
    await shot("card-check");
  });

  await step("a download shows its progress, then its end", async () => {
    const target = path.join(home, "fetched.bin");
    await page.goto(`${origin}/downloads`);
    await page.type("input[name=url]", fileUrl);
    await page.type("input[name=path]", target);
    await Promise.all([page.waitForNavigation(), page.click("form.record button")]);
    await shot("downloads");
    await page.waitForFunction(() => document.querySelector("tr.finished") !== null,
      { timeout: 20000, polling: 200 });
    expect(fs.statSync(target).size === 65536, "the file is not whole");
    await shot("downloads-finished");
  });

  await step("pending changes follow other processes; a raw section and describe", async () => {
    run("set", "19", "3", "on");
    await page.goto(`${origin}/changes`);
    const changes = await page.content();
    expect(changes.includes("Section <a href=\"/section/19\">19</a>"), "no section 19");
    await page.waitForFunction(() => document.body.dataset.live === "1", { timeout: 10000 });
    run("set", "19", "4", "later");
    await page.waitForFunction(() => document.querySelector("main").textContent.includes("later"),
      { timeout: 10000 });
    await shot("changes");
    await page.goto(`${origin}/section/17`);
    await shot("section-17");
    await page.goto(`${origin}/describe/lan`);
    expect((await page.content()).includes("17.2"), "describe shows no items");
    await shot("describe-lan");
  });
} finally {
  await browser.close();
  server.kill("SIGTERM");
  files.close();
  await new Promise((resolve) => server.once("exit", resolve));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}

console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
