// The speaker of a build without an audio library: no device ever opens, so a
// host falls back to what it has.
#include "hosts/common/speaker.h"

namespace hosts {

struct Speaker::Device {};

Speaker::Speaker() = default;
Speaker::~Speaker() = default;

bool Speaker::Open(int) { return false; }
void Speaker::Play(const pc::Tone&, uint64_t) {}
void Speaker::Drain() {}
void Speaker::Close() {}
int Speaker::sample_rate() const { return 0; }
bool Speaker::waiting() const { return false; }
uint64_t Speaker::sounding_buffers() const { return 0; }

}  // namespace hosts
