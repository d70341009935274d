// Drives the browser build in headless Chromium: a static server over build-web/ and pages
// opened with a query (the game's command line), a window size and touch or not.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.json': 'application/json',
};

// Serves the folder on a free port of 127.0.0.1; resolves to {url, close}.
export function serve(dir) {
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        const file = path.join(dir, path.normalize(name === '/' ? '/index.html' : name));
        if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404);
            res.end();
            return;
        }
        // Cross-origin isolation: the page's clock then reads to 5 µs, not 100 µs (benchmarks).
        res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Cache-Control': 'no-store', 'Cross-Origin-Opener-Policy': 'same-origin',
                            'Cross-Origin-Embedder-Policy': 'require-corp'});
        fs.createReadStream(file).pipe(res);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
    })));
}

export function chromiumPath() {
    for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
        if (p && fs.existsSync(p)) return p;
    return null;
}

// A fresh profile each time; the network here is closed, so nothing of Chromium's own calls out.
export async function launch(extra = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nineruns-chromium-'));
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--no-first-run', '--autoplay-policy=user-gesture-required',
                  '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push(...extra);
    const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true,
                                            userDataDir: profile, args});
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

export const desktop = {width: 1280, height: 720, deviceScaleFactor: 1};
export const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// A page of the game at `base + query`, with what it logged kept for failure messages.
export async function open(browser, base, query, viewport = desktop) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.log = [];
    page.on('console', (m) => page.log.push(m.text()));
    page.on('pageerror', (e) => page.log.push('page error: ' + e.message));
    await page.goto(base + 'index.html' + query);
    return page;
}

export function logOf(page) {
    return page.log.slice(-30).join('\n');
}

// Waits until fn (run in the page) is truthy, failing with the page's log after `seconds`.
export async function until(page, fn, seconds, what, arg) {
    try {
        await page.waitForFunction(fn, {timeout: seconds * 1000, polling: 100}, arg);
    } catch (e) {
        throw new Error(`${what}: not within ${seconds} s\n${logOf(page)}`);
    }
}

export async function ended(page, seconds) {
    await until(page, () => window.ninerunExit !== undefined || window.ninerunError, seconds,
                'the program ended');
    const end = await page.evaluate(() => ({exit: window.ninerunExit, error: window.ninerunError,
                                            report: window.ninerunReport}));
    if (end.error) throw new Error(`the program failed: ${end.error}\n${logOf(page)}`);
    return end;
}

// Frames drawn so far by the game's loop.
export function frames(page) {
    return page.evaluate(() => window.ninerunFrames || 0);
}

export function sleep(ms) {
    return new Promise((r) => setTimeout(r, ms));
}

// How much of the picture is drawn: the share of pixels off the most common colour and the
// number of distinct colours (quantised), measured in the page from a PNG screenshot.
export async function picture(page, file) {
    const png = await page.screenshot({type: 'png'});
    if (file) fs.writeFileSync(file, png);
    return page.evaluate(async (b64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + b64;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        const counts = new Map();
        for (let i = 0; i < px.length; i += 4) {
            const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
            counts.set(key, (counts.get(key) || 0) + 1);
        }
        const most = Math.max(...counts.values());
        return {colours: counts.size, offMain: 1 - most / (px.length / 4)};
    }, png.toString('base64'));
}
