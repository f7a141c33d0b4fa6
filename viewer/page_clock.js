// The page's own clock, which the animation plays by: the browser's time
// and timers, or a clock that moves only when told to (advance), which the
// tests drive instead of waiting. No page in sight: node runs it.
//
//   realClock()      { now(), after(ms, run) -> handle, cancel(handle) }
//   manualClock()    the same, plus advance(ms): every timer due by then
//                    runs, in the order they fall due, each at its time
'use strict';

(function (exported) {
  function realClock() {
    return {
      manual: false,
      now: () => performance.now(),
      after: (ms, run) => setTimeout(run, Math.max(0, ms)),
      cancel: (handle) => clearTimeout(handle),
    };
  }

  function manualClock() {
    let time = 0;
    let made = 0;
    const timers = new Map(); // handle -> { at, run }
    return {
      manual: true,
      now: () => time,
      after(ms, run) {
        timers.set(++made, { at: time + Math.max(0, ms), run });
        return made;
      },
      cancel: (handle) => timers.delete(handle),
      advance(ms) {
        const end = time + ms;
        for (;;) {
          let due = 0;
          for (const [handle, timer] of timers) {
            if (timer.at <= end && (!due || timer.at < timers.get(due).at)) due = handle;
          }
          if (!due) break;
          const timer = timers.get(due);
          timers.delete(due);
          time = timer.at;
          timer.run();
        }
        time = end;
      },
      pending: () => timers.size,
    };
  }

  Object.assign(exported, { realClock, manualClock });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindClock = {}));
