#include "tools/make-sample-data/sample_contents.h"

#include <vector>

namespace {

std::vector<SampleSound> MakeSounds() {
    std::vector<SampleSound> sounds;
    for (std::uint32_t id = 1; id <= 30; ++id) sounds.push_back({id, 150 + (id % 5) * 100});
    for (std::uint32_t id = 300; id <= 313; ++id) sounds.push_back({id, 400});
    for (std::uint32_t id : {408u, 410u, 412u}) sounds.push_back({id, 250});
    return sounds;
}

}  // namespace

std::span<const SampleSound> SampleSounds() {
    static const std::vector<SampleSound> sounds = MakeSounds();
    return sounds;
}

const SampleSpriteSet* FindSampleSet(std::string_view archive, std::string_view epf) {
    for (const SampleSpriteSet& set : kSampleSpriteSets) {
        if (set.archive == archive && set.epf == epf) return &set;
    }
    return nullptr;
}
