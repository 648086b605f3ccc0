// The sound control under the screen: off, bell or the PC speaker, and the
// level, kept in this browser for the next visit. The address's sound= and
// volume= set it for a visit without being kept. The speaker asks for the
// setting at every tone (host.cpp), so a change is heard at the next one.
(() => {
  const t = Module.talven;
  const choice = document.getElementById('sound-choice');
  const level = document.getElementById('sound-level');
  const said = document.getElementById('sound-said');
  const kKey = 'talven-sound';
  const kChoices = ['speaker', 'bell', 'off']; // as hosts/common/options.h numbers them
  const kNames = { speaker: 'the PC speaker', bell: 'a bell', off: 'off' };

  // The setting in force: the address's, else the kept one, else the speaker at half level.
  const setting = { choice: 'speaker', level: 50 };
  try {
    const kept = JSON.parse(localStorage.getItem(kKey));
    if (kept && kChoices.includes(kept.choice)) setting.choice = kept.choice;
    if (kept && Number.isInteger(kept.level) && kept.level >= 0 && kept.level <= 100) setting.level = kept.level;
  } catch {
    // nothing kept, or not readable: the defaults
  }
  const asked = t.params.get('sound');
  if (kChoices.includes(asked)) setting.choice = asked;
  const volume = t.params.get('volume');
  if (volume !== null && /^\d{1,3}$/.test(volume) && Number(volume) <= 100) setting.level = Number(volume);

  function show() {
    choice.value = setting.choice;
    level.value = String(setting.level);
    level.disabled = setting.choice === 'off';
    level.setAttribute('aria-valuetext', `${setting.level} percent`);
  }
  function changed() {
    setting.choice = choice.value;
    setting.level = Number(level.value);
    show();
    said.textContent =
      setting.choice === 'off' ? 'Sound off.' : `Sound: ${kNames[setting.choice]}, level ${setting.level} percent.`;
    try {
      localStorage.setItem(kKey, JSON.stringify(setting));
    } catch {
      said.textContent += ' This browser does not keep it for the next visit.';
    }
  }
  choice.addEventListener('change', changed);
  level.addEventListener('change', changed);
  show();

  // The choice's number (hosts/common/options.h) times 1000, plus the level.
  function soundSetting() {
    return kChoices.indexOf(setting.choice) * 1000 + setting.level;
  }
  Object.assign(t, { soundSetting });
})();
