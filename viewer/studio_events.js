// The studio's event stream, one for every page of the studio open in this
// browser. A browser keeps at most six connections to one address, and an
// event stream holds one for as long as its page is open: a page per stream
// would leave the sixth page without its stream and the seventh without its
// first answer. So the page that holds the lock keeps the one stream and
// passes what it hears on to the others; when it closes, another page takes
// the lock and the stream (which starts with the studio's last state).
//
//   CelbindStudioEvents.follow(url, { state(data), open(), lost() })
//     state: the text of each `state` event; open: the stream is there;
//     lost: it is gone (the studio stopped).
'use strict';

(function (exported) {
  const NAME = 'celbind-studio-events';

  function alone(url, handlers) {
    const events = new EventSource(url);
    events.addEventListener('state', (event) => handlers.state(event.data));
    events.addEventListener('open', () => handlers.open());
    events.addEventListener('error', () => handlers.lost());
    return events;
  }

  function follow(url, handlers) {
    if (!globalThis.BroadcastChannel || !globalThis.navigator || !navigator.locks) {
      alone(url, handlers);
      return;
    }
    const channel = new BroadcastChannel(NAME);
    let holding = false;
    let last = null;  // what the stream said last, for a page that opens
    const tell = (message) => {
      last = message.kind === 'state' ? message : last;
      channel.postMessage(message);
    };
    channel.addEventListener('message', (event) => {
      const message = event.data || {};
      if (message.kind === 'hello') {
        if (holding && last) channel.postMessage(last);
        return;
      }
      if (holding) return;
      if (message.kind === 'state') {
        handlers.open();
        handlers.state(message.data);
      } else if (message.kind === 'lost') {
        handlers.lost();
      }
    });
    navigator.locks.request(NAME, () => new Promise(() => {
      // Held until the page goes: then the lock passes to another page.
      holding = true;
      alone(url, {
        state(data) { handlers.state(data); tell({ kind: 'state', data }); },
        open() { handlers.open(); },
        lost() { handlers.lost(); tell({ kind: 'lost' }); },
      });
    }));
    // The page holding the stream tells the state it last heard.
    channel.postMessage({ kind: 'hello' });
  }

  Object.assign(exported, { follow });
})(globalThis.CelbindStudioEvents = {});
