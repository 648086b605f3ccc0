// The folder in localStorage, and the folder of an earlier version of the
// page taken over.
(() => {
  const t = Module.talven;
  // The folder's bytes (folder_disk.h) in one item, written and read at once:
  // nothing asynchronous stands between the program's save and the stored
  // bytes, so what a page that is going away saves is kept. Every tab of the
  // address shares it. Site data cleared while the page is open takes the
  // item away: the next read or write finds it gone and says so.
  const kFolder = 'talven-folder';
  let folderKnown = false; // this page has read or stored a folder
  let folderBytes = null;
  function storage() {
    try {
      return window.localStorage ? 0 : 1;
    } catch {
      return 1;
    }
  }
  const kCleared = "The browser's storage for this page was cleared while the game was open: ";
  function folderSize() {
    let text;
    try {
      text = localStorage.getItem(kFolder);
    } catch (error) {
      t.message(`This browser did not let the page read its files (${error.message}).`);
      return -1;
    }
    if (text === null) {
      if (folderKnown) t.message(`${kCleared}the all-time table starts anew.`);
      folderKnown = false;
      folderBytes = new Uint8Array(0);
      return 0;
    }
    let bytes;
    try {
      bytes = atob(text);
    } catch {
      return setAside(text);
    }
    folderKnown = true;
    folderBytes = Uint8Array.from(bytes, (ch) => ch.charCodeAt(0));
    return folderBytes.length;
  }
  // A stored folder that is not even base64 (the page never stores one):
  // kept under a key of its own, never written over, and a new table starts.
  function setAside(text) {
    const stamp = new Date().toISOString().replace(/[:.]/g, '-');
    const aside = `${kFolder}-damaged-${stamp}`;
    try {
      localStorage.setItem(aside, text);
      localStorage.removeItem(kFolder);
    } catch (error) {
      t.message(
        `The files this browser keeps for the page are damaged (not base64) and could not be set aside ` +
          `(${error.message}): they are left alone, and the all-time table lasts until the page closes.`,
      );
      return -1;
    }
    t.message(
      `The files this browser keeps for the page were damaged (not base64): they are kept aside in this ` +
        `browser's storage as "${aside}", and a new all-time table starts.`,
    );
    folderKnown = false;
    folderBytes = new Uint8Array(0);
    return 0;
  }
  function folderRead(pointer) {
    HEAPU8.set(folderBytes, pointer);
    folderBytes = null;
  }
  function folderWrite(pointer, size) {
    let text = '';
    for (const byte of HEAPU8.subarray(pointer, pointer + size)) text += String.fromCharCode(byte);
    try {
      if (folderKnown && localStorage.getItem(kFolder) === null) {
        t.message(`${kCleared}the table is stored again as this page held it.`);
      }
      localStorage.setItem(kFolder, btoa(text));
      folderKnown = true;
    } catch (error) {
      t.message(`This browser did not keep the all-time table (${error.message}).`);
    }
  }

  // The folder as an earlier version of the page kept it: in IndexedDB (its
  // database /talven), and files saved as a page went away in localStorage
  // beside it. Taken over once, at the first visit of this version.
  const kOldPending = 'talven-file:';
  async function takeOver() {
    try {
      if (localStorage.getItem(kFolder) !== null || localStorage.getItem('talven-taken-over') !== null) return;
    } catch {
      return;
    }
    const files = new Map(); // name -> { mtime, bytes }
    try {
      const known = indexedDB.databases ? (await indexedDB.databases()).some((d) => d.name === '/talven') : true;
      if (known) {
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open('/talven');
          open.onupgradeneeded = () => open.transaction.abort();
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        if (db.objectStoreNames.contains('FILE_DATA')) {
          const entries = await new Promise((resolve, reject) => {
            const found = [];
            const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
            cursor.onsuccess = () => {
              const c = cursor.result;
              if (!c) {
                resolve(found);
                return;
              }
              found.push([c.key, c.value]);
              c.continue();
            };
            cursor.onerror = () => reject(cursor.error);
          });
          // (No destructuring in these loops: the build's minifier drops it.)
          for (const entry of entries) {
            const path = String(entry[0]);
            const value = entry[1];
            if (value.contents && path.startsWith('/talven/')) {
              files.set(path.slice(8), {
                mtime: new Date(value.timestamp).getTime(),
                bytes: new Uint8Array(value.contents),
              });
            }
          }
        }
        db.close();
      }
    } catch (error) {
      console.warn('talven: the files of an earlier version were not found:', error);
    }
    for (const key of Object.keys(localStorage).filter((k) => k.startsWith(kOldPending))) {
      try {
        const { mtime, data } = JSON.parse(localStorage.getItem(key));
        const name = key.slice(kOldPending.length).replace(/^\/talven\//, '');
        if (!files.has(name) || files.get(name).mtime < mtime) {
          files.set(name, { mtime, bytes: Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0)) });
        }
      } catch {
        // not a file
      }
    }
    if (files.size > 0 && localStorage.getItem(kFolder) === null) {
      // As FolderBytes writes it: version 1, then flags, name, content.
      const parts = [1];
      const number = (value, count) => {
        for (let i = 0; i < count; i++) parts.push((value >>> (8 * i)) & 255);
      };
      for (const name of [...files.keys()].sort()) {
        const bytes = files.get(name).bytes;
        const nameBytes = [...name].map((ch) => ch.charCodeAt(0) & 255);
        parts.push(0);
        number(nameBytes.length, 2);
        parts.push(...nameBytes);
        number(bytes.length, 4);
        parts.push(...bytes);
      }
      localStorage.setItem(kFolder, btoa(String.fromCharCode(...parts)));
    }
    for (const key of Object.keys(localStorage).filter((k) => k.startsWith(kOldPending))) localStorage.removeItem(key);
    localStorage.setItem('talven-taken-over', '1');
  }
  // Started at once, beside the module's loading; the program waits for it
  // only if its first look at the folder comes first.
  let takenOver = false;
  const takingOver = takeOver().finally(() => {
    takenOver = true;
  });
  function folderReady() {
    return takenOver;
  }
  function folderWait() {
    return takingOver;
  }

  Object.assign(t, { storage, folderReady, folderWait, folderSize, folderRead, folderWrite });
})();
