// Read-only clip list.
#include "game/audio/SoundList.h"

#include "engine/core/Log.h"

namespace {

// Shared ending of the six changing operations below: it logs the refusal and gives them their
// false result, so none of them touches the list.
bool RefuseChange() {
    engine::Log::Error("Sound List is read only");
    return false;
}

}  // namespace

const engine::AudioClipPtr& SoundList::operator[](int index) const {
    // Static because the operator returns a reference, which must stay valid after the call.
    static const engine::AudioClipPtr kNone;
    if (index < 0 || index >= Count()) {
        engine::Log::Error("SoundList: index {} is out of range (the list has {} sounds)", index, Count());
        return kNone;
    }
    return sounds[static_cast<size_t>(index)];
}

int SoundList::IndexOf(const engine::AudioClipPtr& clip) const {
    // An empty pointer is never found, even if a slot of the list is empty, so Contains is false
    // for it too.
    if (!clip) return -1;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i] == clip) return static_cast<int>(i);
    return -1;
}

bool SoundList::CopyTo(std::vector<engine::AudioClipPtr>& array, int arrayIndex) const {
    // The index is checked against the size first, so the unsigned subtraction cannot wrap. With 3
    // sounds, an array of 5 and index 3, only 2 places are left and the copy is refused; the array
    // is never grown.
    if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
        array.size() - static_cast<size_t>(arrayIndex) < sounds.size()) {
        engine::Log::Error("SoundList: {} sounds do not fit into an array of {} from index {}", Count(), array.size(),
                           arrayIndex);
        return false;
    }
    for (size_t i = 0; i < sounds.size(); ++i) array[static_cast<size_t>(arrayIndex) + i] = sounds[i];
    return true;
}

bool SoundList::Set(int, const engine::AudioClipPtr&) { return RefuseChange(); }
bool SoundList::Insert(int, const engine::AudioClipPtr&) { return RefuseChange(); }
bool SoundList::RemoveAt(int) { return RefuseChange(); }
bool SoundList::Add(const engine::AudioClipPtr&) { return RefuseChange(); }
bool SoundList::Clear() { return RefuseChange(); }
bool SoundList::Remove(const engine::AudioClipPtr&) { return RefuseChange(); }
