// The page's side of the game, run before the program starts: the address's query becomes the
// command line, the preference folder lives in IndexedDB, sound waits for the player's first
// touch or key, and the page can ask for the whole screen.
(function () {
    const page = Module.ninerunPage || {};

    // "?scene=Meadow&bot&seconds=20" is "--scene Meadow --bot --seconds 20".
    const args = ['--assets', '/assets'].concat(page.command || []);
    // (forEach, not for-of with destructuring: emscripten's minifier mangles that.)
    new URLSearchParams(location.search).forEach(function (value, key) {
        args.push('--' + key);
        if (value !== '') args.push(value);
    });
    Module.arguments = args;
    Module.canvas = Module.canvas || document.getElementById('canvas');

    // SDL keeps its preference folder under /libsdl: read it from IndexedDB before the game
    // starts; the game copies it back after every change (see StoredFilesChanged).
    Module.preRun = (Module.preRun || []).concat([function () {
        FS.mkdir('/libsdl');
        FS.mount(IDBFS, {}, '/libsdl');
        addRunDependency('stored preferences');
        FS.syncfs(true, function (error) {
            if (error) console.error('stored preferences: IndexedDB could not be read', error);
            Module.ninerunStore = {busy: false, again: false};
            removeRunDependency('stored preferences');
        });
    }]);

    // Browsers start sound suspended until the player touches the page or presses a key.
    const unlockSound = function () {
        const context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) return;
        if (context.state === 'suspended') context.resume();
        if (context.state === 'running') {
            unlockEvents.forEach(function (type) {
                window.removeEventListener(type, unlockSound, true);
            });
        }
    };
    const unlockEvents = ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'];
    unlockEvents.forEach(function (type) { window.addEventListener(type, unlockSound, true); });

    // The whole screen, on request: the page's button, or the program's own (--fullscreen).
    window.ninerunFullscreen = function () {
        const target = document.documentElement;
        if (!document.fullscreenElement && target.requestFullscreen) target.requestFullscreen();
    };

    // A page that runs a program to its end reads its report from the file it names.
    Module.onExit = function (status) {
        if (page.reportFile && FS.analyzePath(page.reportFile).exists)
            window.ninerunReport = JSON.parse(FS.readFile(page.reportFile, {encoding: 'utf8'}));
        window.ninerunExit = status;
    };
    Module.onAbort = function (what) { window.ninerunError = String(what); };
})();
