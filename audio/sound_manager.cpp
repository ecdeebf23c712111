/*
 * Plays the scene's race cues, named effects and music, and applies the saved listener volume.
 * Cues and named effects share the component's own source, so each call first sets that source's
 * spatial blend, while positional clips get temporary objects. onCreate must run first to find or
 * add that source. Music starts from onFirstFrame or a direct StartMusic call, which makes a
 * separate source in bgmAudio; from then on onFrame polls it, picks the next track when it stops
 * and sets its volume.
 */
#include "audio/sound_manager.h"

#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "state/race_flags.h"
#include "state/save_keys.h"
#include "state/stored_value.h"

namespace race {

eng::Ref<SoundManager> SoundManager::instance;

void SoundManager::DefaultSounds::reflect(eng::FieldList<DefaultSounds>& r) {
    r.field("countdownSound", &DefaultSounds::countdownSound);
    r.field("startRaceSound", &DefaultSounds::startRaceSound);
    r.field("checkpointSound", &DefaultSounds::checkpointSound);
    r.field("speedTrapSound", &DefaultSounds::speedTrapSound);
}

void SoundManager::AdditionalGameSounds::reflect(eng::FieldList<AdditionalGameSounds>& r) {
    r.field("soundName", &AdditionalGameSounds::soundName);
    r.field("sound", &AdditionalGameSounds::sound);
}

void SoundManager::reflect(eng::FieldList<SoundManager>& r) {
    r.field("defaultSounds", &SoundManager::defaultSounds);
    r.field("additionalGameSounds", &SoundManager::additionalGameSounds);
    r.field("musicStart", &SoundManager::musicStart);
    r.field("playMode", &SoundManager::playMode);
    r.field("musicVolume", &SoundManager::musicVolume);
    r.field("backgroundMusic", &SoundManager::backgroundMusic);
    r.method("SetVolume", &SoundManager::SetVolume);
    r.method("StartMusic", &SoundManager::StartMusic);
}

void SoundManager::onCreate() {
    instance = this;
    audioSource = getComponent<eng::AudioSource>();
    if (!audioSource) {
        // The cues need a source of their own; a plain 2D one is the safe stand-in.
        eng::log::warning("SoundManager on \"", name(), "\": no AudioSource on the object; adding one. "
                          "Give the race sound manager's object an AudioSource.");
        eng::AudioSource* s = gameObject().addComponent<eng::AudioSource>();
        s->setPlayOnAwake(false);
        audioSource = s;
    }
    SetVolume();
}

void SoundManager::onFirstFrame() {
    // With the other two values nothing starts here; the music waits for a StartMusic call.
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::SetVolume() {
    SetListenerVolume(storedvalue::readFloatIn(savekeys::kMasterVolume, 0, 1).value_or(savekeys::kDefaultMasterVolume));
}

void SoundManager::SetListenerVolume(float v) {
    eng::AudioListener::setVolume(v);
    // Reads the value back, so listenerVolume holds what the listener kept rather than what was
    // asked for.
    listenerVolume = eng::AudioListener::volume();
}

void SoundManager::remember(std::string what) {
    played.push_back(std::move(what));
    // Trims in blocks: the 257th entry drops the oldest 128 and leaves 129, so the vector is not
    // shifted on every call.
    if (played.size() > 256) played.erase(played.begin(), played.begin() + 128);
}

void SoundManager::PlayDefaultSound(const Clip& c) {
    // Roles are matched by address, so the caller must pass the member of defaultSounds itself; a
    // copy is remembered by its clip name.
    if (&c == &defaultSounds.countdownSound) remember("countdown");
    else if (&c == &defaultSounds.startRaceSound) remember("startRace");
    else if (&c == &defaultSounds.checkpointSound) remember("checkpoint");
    else if (&c == &defaultSounds.speedTrapSound) remember("speedTrap");
    else remember(c ? c->name() : std::string("(no clip)"));
    eng::AudioSource* s = audioSource.get();
    if (!s) return;
    s->setSpatialBlend(0);
    s->playOneShot(c.asset);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    remember(name);
    eng::AudioSource* s = audioSource.get();
    if (!s) return;
    s->setSpatialBlend(sound2D ? 0.0f : 1.0f);
    for (const AdditionalGameSounds& e : additionalGameSounds)
        if (e.soundName == name) s->playOneShot(e.sound.asset);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, eng::Vec3 location) {
    remember(name);
    if (eng::AudioSource* s = audioSource.get()) s->setSpatialBlend(1);
    for (const AdditionalGameSounds& e : additionalGameSounds)
        if (e.soundName == name) eng::playClipAtPoint(e.sound.asset, location);
}

void SoundManager::PlayClip(const std::shared_ptr<eng::AudioClip>& clip, eng::Vec3 position, float volume,
                            float minDistance) {
    if (!clip) return;
    remember(clip->name());
    eng::GameObject* g = eng::createObject("One shot audio");
    g->transform().setPosition(position);
    eng::AudioSource* s = g->addComponent<eng::AudioSource>();
    s->setPlayOnAwake(false);
    s->setSpatialBlend(1);
    s->setClip(clip);
    s->setVolume(volume);
    s->setMinDistance(minDistance);
    s->play();
    // The delay is the clip's length, so the object lasts as long as its sound and nobody has to
    // keep a pointer to it.
    eng::destroy(g, clip->length());
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    for (size_t i = 0; i < backgroundMusic.size(); ++i)
        if (!backgroundMusic[i])
            eng::log::warning("SoundManager on \"", name(), "\": backgroundMusic[", i, "] has no clip; that track is silent");
    eng::GameObject* g = eng::createObject("Background Music");
    eng::AudioSource* s = g->addComponent<eng::AudioSource>();
    s->setPlayOnAwake(false);
    s->setVolume(1.0f);
    // A looping source never stops by itself, and onFrame moves on only when it stops, so a longer
    // playlist must not loop.
    s->setLoop(backgroundMusic.size() == 1);
    s->setSpatialBlend(0);
    bgmAudio = s;
    const int count = static_cast<int>(backgroundMusic.size());
    PlayMusicTrack(playMode == PlayMode::Random ? eng::Random::range(0, count) : 0);
}

void SoundManager::PlayMusicTrack(int i) {
    eng::AudioSource* s = bgmAudio.get();
    if (!s || i < 0 || i >= static_cast<int>(backgroundMusic.size())) return;
    s->setClip(backgroundMusic[static_cast<size_t>(i)].asset);
    s->play();
    // Set only past the guard, so a rejected index leaves NewRandomTrack comparing against the
    // track really started.
    lastIndex = i;
}

void SoundManager::NewRandomTrack() {
    const int count = static_cast<int>(backgroundMusic.size());
    // Draws again until the index differs from lastIndex. With a single track that might never
    // happen, hence the count test.
    int index = eng::Random::range(0, count);
    while (count >= 2 && index == lastIndex) index = eng::Random::range(0, count);
    PlayMusicTrack(index);
}

void SoundManager::onFrame() {
    eng::AudioSource* s = bgmAudio.get();
    if (!s) return;
    // Returning here also skips the track change and the musicVolume line below, which would make
    // the music audible again.
    if (raceflags::raceCompleted) {
        // The track keeps running, silently, for good.
        s->setVolume(0);
        return;
    }
    if (!s->isPlaying()) {
        if (playMode == PlayMode::Random) {
            NewRandomTrack();
        } else {
            // Wraps after the last track: three tracks play as 0, 1, 2, 0. StartMusic plays 0
            // while trackIndex is still 0, so the first step gives 1.
            if (++trackIndex >= static_cast<int>(backgroundMusic.size())) trackIndex = 0;
            PlayMusicTrack(trackIndex);
        }
    }
    s->setVolume(musicVolume);
}

}  // namespace race
