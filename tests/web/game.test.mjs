// The browser build played in headless Chromium: the bot, touch, stored totals across a reload,
// and pictures at a desktop and a phone size. Run by scripts/web-test (./test).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {desktop, ended, frames, launch, logOf, open, phone, picture, serve, sleep, until}
    from './browser.mjs';

const built = process.env.NR_WEB_BUILD ||
              path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build-web');
const shots = path.join(built, 'screens');
let server, chromium;

before(async () => {
    server = await serve(built);
    chromium = await launch();
    fs.mkdirSync(shots, {recursive: true});
});
after(async () => {
    await chromium?.close();
    await server?.close();
});

test('the bot plays Meadow for 20 s and scores', async () => {
    const page = await open(chromium.browser, server.url, '?scene=Meadow&bot&seconds=20&seed=3');
    const {exit, report} = await ended(page, 120);
    assert.equal(exit, 0, logOf(page));
    assert.equal(report.scene, 'Meadow');
    assert.ok(report.points > 0, `points ${report.points}\n${logOf(page)}`);
    assert.ok(report.gameSeconds >= 20);
    assert.equal(typeof report.totalPoints, 'number');
    await page.close();
});

// The middle of the play area, clear of the pause button.
function middle(viewport) {
    return {x: viewport.width / 2, y: viewport.height * 0.6};
}

// Boost in short holds, as a player keeps the racer off the cave's floor and roof.
async function boostInHolds(press, release) {
    for (let i = 0; i < 12; ++i) {
        await press();
        await sleep(180);
        await release();
        await sleep(250);
    }
}

test('RevOvirud starts with a tap and flies on touch holds', async () => {
    const page = await open(chromium.browser, server.url, '?scene=RevOvirud&seconds=14', phone);
    await until(page, () => window.ninerunFrames > 30, 60, 'the level is drawn');
    const {x, y} = middle(phone);
    await page.touchscreen.tap(x, y);
    // Sound runs after the first touch. (Headless Chromium lets it start before one, so the
    // wait for the touch itself is not seen here.)
    await until(page, () => window.Module.SDL2.audioContext.state === 'running', 5, 'sound');
    await boostInHolds(() => page.touchscreen.touchStart(x, y), () => page.touchscreen.touchEnd());
    const {exit, report} = await ended(page, 90);
    assert.equal(exit, 0, logOf(page));
    assert.equal(report.scene, 'RevOvirud');
    // Started: in play still, or a life lost (the next one then hangs until a press of its own).
    assert.ok(report.status !== 'BeforeGameStart' || report.deaths > 0, logOf(page));
    await page.close();
});

test('RevOvirud starts and flies by the keyboard', async () => {
    const page = await open(chromium.browser, server.url, '?scene=RevOvirud&seconds=10');
    await until(page, () => window.ninerunFrames > 30, 60, 'the level is drawn');
    await page.focus('#canvas');
    await boostInHolds(() => page.keyboard.down('Space'), () => page.keyboard.up('Space'));
    const {exit, report} = await ended(page, 60);
    assert.equal(exit, 0, logOf(page));
    assert.equal(report.scene, 'RevOvirud');
    // Started: in play still, or a life lost (the next one then hangs until a press of its own).
    assert.ok(report.status !== 'BeforeGameStart' || report.deaths > 0, logOf(page));
    await page.close();
});

test('Meadow played to game over by taps keeps its total across a reload', async () => {
    const page = await open(chromium.browser, server.url, '?scene=Meadow', phone);
    await until(page, () => window.ninerunFrames > 30, 60, 'the level is drawn');
    const {x, y} = middle(phone);
    // A tap starts each life; left alone the jumper soon meets a gap or a spike.
    const deadline = Date.now() + 150000;
    let over = null;
    while (!over && Date.now() < deadline) {
        await page.touchscreen.tap(x, y);
        await sleep(1500);
        over = await page.evaluate(
            () => window.ninerunReport?.status === 'GameOver' ? window.ninerunReport : null);
    }
    assert.ok(over, 'no game over\n' + logOf(page));
    assert.ok(over.totalPoints > 0, JSON.stringify(over));
    // Written through: the copy to IndexedDB is under way or done; let it finish as a closing
    // tab would, then start again.
    await until(page, () => window.Module.ninerunStore && !window.Module.ninerunStore.busy, 10,
                'the stored preferences are copied');
    await page.goto(server.url + 'index.html?scene=Meadow&seconds=1');
    const {report} = await ended(page, 60);
    assert.equal(report.totalPoints, over.totalPoints, logOf(page));
    await page.close();
});

test('the canvas follows the window when it is resized', async () => {
    const page = await open(chromium.browser, server.url, '?scene=LevelSelection');
    await until(page, () => window.ninerunFrames > 10, 60, 'frames drawn');
    await page.setViewport({width: 900, height: 600, deviceScaleFactor: 1.5});
    await until(page, () => {
        const c = document.getElementById('canvas');
        return c.width === 1350 && c.height === 900;
    }, 10, 'the canvas at 900x600 and a pixel ratio of 1.5');
    const seen = await picture(page);
    assert.ok(seen.colours > 20 && seen.offMain > 0.1, JSON.stringify(seen));
    await page.close();
});

const sizes = [['1280x720', desktop], ['390x844', phone]];
const scenes = [['menu', '?scene=LevelSelection', 60], ['level', '?scene=Meadow&bot', 90]];
for (const [size, viewport] of sizes) {
    for (const [what, query, atFrame] of scenes) {
        test(`the ${what} is drawn at ${size}`, async () => {
            const page = await open(chromium.browser, server.url, query, viewport);
            await until(page, (n) => window.ninerunFrames > n, 90, 'frames drawn', atFrame);
            const canvas = await page.evaluate(() => {
                const c = document.getElementById('canvas');
                return {w: c.width, h: c.height, dpr: window.devicePixelRatio};
            });
            // The canvas fills the window at the device's pixel ratio.
            assert.equal(canvas.w, viewport.width * canvas.dpr);
            assert.equal(canvas.h, viewport.height * canvas.dpr);
            const seen = await picture(page, path.join(shots, `${what}-${size}.png`));
            assert.ok(seen.colours > 20 && seen.offMain > 0.1,
                      `${JSON.stringify(seen)}\n${logOf(page)}`);
            await page.close();
        });
    }
}
