// The browser build's budgets, measured (a benchmark, not a test): the download's size gzipped,
// the time from page load to the first menu frame, the game step in the page against the
// native one (the same bench, the bot playing), and how busy the page's main thread is while
// the menu idles.
//   node tests/web/budgets.mjs [--native build/ninerun] [--seconds 60] [--report out.json]
//                    [--browser-compilation] [LEVEL...]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';
import {ended, launch, serve, sleep, until} from './browser.mjs';

const args = process.argv.slice(2);
function option(name, fallback) {
    const i = args.indexOf(name);
    if (i < 0) return fallback;
    const value = args[i + 1];
    args.splice(i, 2);
    return value;
}
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const built = path.resolve(process.env.NR_WEB_BUILD || path.join(root, 'build-web'));
const native = path.resolve(option('--native', path.join(root, 'build/ninerun')));
const seconds = Number(option('--seconds', '60'));
const reportPath = option('--report', '');
// The step is timed in optimised code, compiled before the first frame: otherwise the first
// frames run in V8's baseline code, compiled function by function on first call, and those
// frames fill the 99th percentile. --browser-compilation keeps Chromium's own way. The load
// time is always Chromium's own way, as a player gets it.
const eager = !args.includes('--browser-compilation');
if (!eager) args.splice(args.indexOf('--browser-compilation'), 1);
const levels = args.length ? args : ['Meadow', 'Skyline', 'RozazoVuDirAdivezozo', 'Lagoon',
                                     'Cliffs', 'RevOvirud', 'Hills', 'Tower', 'Drift'];

const figures = {sizes: {}, load: {}, step: {}, idle: {},
                 stepCompilation: eager ? 'optimised, before the first frame' : "Chromium's own"};

for (const f of ['ninerun.wasm', 'ninerun.data', 'ninerun.js']) {
    const bytes = fs.readFileSync(path.join(built, f));
    figures.sizes[f] = {bytes: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
}
figures.sizes.totalGzip = Object.values(figures.sizes).reduce((a, s) => a + s.gzip, 0);

const server = await serve(built);
const chromium = await launch();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// From navigation to the first frame the game draws of the menu, five fresh loads.
async function firstFrame(query) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
        const page = await chromium.browser.newPage();
        await page.setViewport({width: 1280, height: 720});
        await page.goto(server.url + 'index.html' + query);
        await until(page, () => window.ninerunFirstFrame !== undefined, 60, 'first frame');
        times.push(await page.evaluate(() => window.ninerunFirstFrame));
        await page.close();
    }
    return {medianMillis: median(times), millis: times};
}
figures.load.menu = await firstFrame('?scene=LevelSelection');
figures.load.splash = await firstFrame('');

// The menu left alone for 5 s: the main thread's busy share (a loop that spun would be near 1).
{
    const page = await chromium.browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.goto(server.url + 'index.html?scene=LevelSelection');
    await until(page, () => window.ninerunFrames > 30, 60, 'menu frames');
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries(
        (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const a = await metric();
    const framesBefore = await page.evaluate(() => window.ninerunFrames);
    await sleep(5000);
    const b = await metric();
    const framesAfter = await page.evaluate(() => window.ninerunFrames);
    const wall = b.Timestamp - a.Timestamp;
    figures.idle = {busyShare: (b.TaskDuration - a.TaskDuration) / wall,
                    scriptShare: (b.ScriptDuration - a.ScriptDuration) / wall,
                    framesPerSecond: (framesAfter - framesBefore) / wall};
    await page.close();
}

// The same bench both ways, seed 1: the page's figures against the native executable's.
const stepper = eager ? await launch(['--js-flags=--no-liftoff --no-wasm-lazy-compilation'])
                      : chromium;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'nineruns-budgets-'));
for (const level of levels) {
    const page = await stepper.browser.newPage();
    await page.goto(`${server.url}bench.html?scene=${level}&seconds=${seconds}&seed=1`);
    const web = (await ended(page, 900)).report.bench;
    await page.close();
    const out = path.join(scratch, `${level}.json`);
    execFileSync(native, ['bench', '--scene', level, '--seconds', String(seconds), '--seed', '1',
                          '--report', out], {stdio: 'ignore'});
    const nat = JSON.parse(fs.readFileSync(out, 'utf8')).bench;
    figures.step[level] = {
        webP50: web.frameMicros.p50, nativeP50: nat.frameMicros.p50,
        webP99: web.frameMicros.p99, nativeP99: nat.frameMicros.p99,
        ratioP50: web.frameMicros.p50 / nat.frameMicros.p50,
        ratioP99: web.frameMicros.p99 / nat.frameMicros.p99,
        webColdStartMillis: web.coldStartMillis, nativeColdStartMillis: nat.coldStartMillis,
    };
    console.error(level, JSON.stringify(figures.step[level]));
}
fs.rmSync(scratch, {recursive: true, force: true});
if (stepper !== chromium) await stepper.close();
await chromium.close();
await server.close();

const text = JSON.stringify(figures, null, 2);
if (reportPath) fs.writeFileSync(reportPath, text + '\n');
console.log(text);
