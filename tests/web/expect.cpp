// What the browser must show and sound: the headless host plays the same keys
// and the shared rasterizer draws its screens, for the browser test to compare.
//
//   talven_web_expect FOLDER [--mono|--font=cga] [--volume=N] [--now=2026-12-20T14:30:15.25] [--hold] [--end-now]
//   STEP...
//
// --mono and --font=cga choose the display adapter as the page's ?mono and
// ?font=cga do.
// --hold keeps TALVEN.HGH in the current folder locked, as another copy of
// the game that holds it would. --end-now ends the run where the steps end
// as a page going away does (talven::EndRunNow), so that TALVEN.HGH is what
// a quit at that moment leaves.
// A step is a key by its name in the key table ("Enter", "Space",
// "Backspace"), "=text" for the keys of each character, or "@name" for a
// picture of the screen at the next key wait (the last one, after the run
// has ended: the screen it left). FOLDER gets, for each picture,
// the four blink phases as raw RGBA bytes, name-B-C.rgba (B the characters'
// phase, C the cursor's, 1 shown, 0 hidden); and tones.json, the tone log,
// each tone with the level the sound card's synthesizer gives it at 48 kHz and
// the page's default volume (levelDb, the RMS against full scale; null for
// silence).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/talven.h"
#include "hosts/common/adapter_choice.h"
#include "hosts/common/keymap.h"
#include "hosts/common/raster.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/headless/headless.h"
#include "hosts/web/settings.h"

namespace {

bool WritePictures(const std::string& folder, const hosts::Snapshot& s, hosts::Look look) {
  hosts::TextScreen screen;
  screen.cells = s.cells;
  screen.cursor = s.cursor;
  screen.cursor_visible = s.cursor_visible;
  for (int text = 0; text < 2; ++text) {
    for (int cursor = 0; cursor < 2; ++cursor) {
      screen.text_blink_on = text == 1;
      screen.cursor_on = cursor == 1;
      const hosts::Picture p = hosts::Render(screen, look, hosts::PixelFormat::kRgba32);
      std::ofstream out(folder + "/" + s.name + "-" + std::to_string(text) + "-" + std::to_string(cursor) + ".rgba",
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(p.pixels.data()),
                static_cast<std::streamsize>(p.pixels.size() * sizeof p.pixels[0]));
      if (!out) return false;
    }
  }
  return true;
}

// The sound card's level of one tone at 48 kHz: the RMS of its samples in dB
// against full scale, or nothing for a silent one.
bool SoundCardLevelDb(const pc::Tone& tone, int volume, double* db) {
  constexpr int kRate = 48'000;
  hosts::SpeakerSynth synth(kRate, hosts::LevelForVolume(volume));
  synth.Add({tone.freq_hz, tone.duration_us, tone.melody_start, 0}, 0);
  std::vector<float> samples(static_cast<size_t>(synth.end() - synth.position()));
  if (samples.empty() || !synth.Render(samples)) return false;
  double sum = 0;
  for (float x : samples) sum += static_cast<double>(x) * x;
  *db = 10 * std::log10(sum / static_cast<double>(samples.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(
        "usage: talven_web_expect FOLDER [--mono|--font=cga] [--volume=N] [--now=DATE] [--hold] [--end-now] STEP...\n",
        stderr);
    return 2;
  }
  const std::string folder = argv[1];
  hosts::HeadlessHost host;
  hosts::Options options;
  bool end_now = false;
  std::vector<std::string> pictures;
  for (int i = 2; i < argc; ++i) {
    const std::string_view step = argv[i];
    hosts::NamedKey named;
    pc::DateTime now;
    if (step == "--mono") {
      options.mono = true;
    } else if (step == "--font=cga") {
      options.font = hosts::FontChoice::kCga;
    } else if (step.substr(0, 9) == "--volume=") {
      options.volume = std::atoi(std::string(step.substr(9)).c_str());
    } else if (step == "--end-now") {
      end_now = true;
    } else if (step == "--hold") {
      const int fd = open("TALVEN.HGH", O_RDWR | O_CREAT, 0666);
      if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::perror("talven_web_expect: TALVEN.HGH");
        return 1;
      }
    } else if (step.substr(0, 6) == "--now=" && hosts::web::ParseDateTime(step.substr(6), &now)) {
      host.SetClock(now);
    } else if (step.substr(0, 1) == "@") {
      pictures.emplace_back(step.substr(1));
      host.Capture(pictures.back());
    } else if (step.substr(0, 1) == "=") {
      host.Type(step.substr(1));
    } else if (hosts::KeyNamed(step, &named)) {
      host.Press(named);
    } else {
      std::fprintf(stderr, "talven_web_expect: %s: not a key, text or picture\n", argv[i]);
      return 2;
    }
  }

  const pc::AdapterKind adapter = hosts::AdapterFor(options);
  const hosts::SessionResult result = hosts::RunSession(host, talven::Main, adapter);
  if (end_now && !result.ended_by_program) talven::EndRunNow();

  for (size_t i = 0; i < pictures.size(); ++i) {
    hosts::Snapshot s;
    if (host.HasCapture(pictures[i])) {
      s = host.capture(pictures[i]);
    } else if (result.ended_by_program && i + 1 == pictures.size()) {
      s = host.Screen();  // the screen the run left, its closing screen
      s.name = pictures[i];
    } else {
      std::fprintf(stderr, "talven_web_expect: the run ended before picture %s\n", pictures[i].c_str());
      return 1;
    }
    if (!WritePictures(folder, s, adapter)) return 1;
  }
  std::ofstream tones(folder + "/tones.json");
  tones << "[\n";
  for (size_t i = 0; i < host.tones().size(); ++i) {
    const pc::Tone& t = host.tones()[i];
    double db = 0;
    const std::string level = SoundCardLevelDb(t, options.volume, &db) ? std::to_string(db) : "null";
    tones << "  {\"freqHz\": " << t.freq_hz << ", \"durationUs\": " << t.duration_us << ", \"startUs\": " << t.start_us
          << ", \"melodyStart\": " << (t.melody_start ? "true" : "false") << ", \"levelDb\": " << level << "}"
          << (i + 1 < host.tones().size() ? ",\n" : "\n");
  }
  tones << "]\n";
  return tones ? 0 : 1;
}
