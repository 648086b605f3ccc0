// The locks that every tab of the game sees.
(() => {
  const t = Module.talven;
  // One Web Lock for each open that takes one, held until its handle is closed;
  // the browser gives the locks of a closed tab back by itself. Without Web
  // Locks (an address that is not secure) the locks hold within this tab only.
  const held = new Map();
  const local = new Map(); // name -> { exclusive, count }, when there are no Web Locks
  let nextLock = 1;
  function lock(name, exclusive) {
    const id = nextLock++;
    if (!navigator.locks) {
      const entry = local.get(name);
      if (entry && (entry.exclusive || exclusive)) return Promise.resolve(0);
      local.set(name, { exclusive, count: entry ? entry.count + 1 : 1 });
      held.set(id, () => {
        const e = local.get(name);
        if (--e.count === 0) local.delete(name);
      });
      return Promise.resolve(id);
    }
    return new Promise((resolve) => {
      navigator.locks
        .request(`talven-file:${name}`, { mode: exclusive ? 'exclusive' : 'shared', ifAvailable: true }, (granted) => {
          if (!granted) {
            resolve(0);
            return undefined;
          }
          return new Promise((release) => {
            held.set(id, release);
            resolve(id);
          });
        })
        .catch(() => resolve(0));
    });
  }
  function unlock(id) {
    const release = held.get(id);
    held.delete(id);
    if (release) release();
  }

  Object.assign(t, { lock, unlock });
})();
