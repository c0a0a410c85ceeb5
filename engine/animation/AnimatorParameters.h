// The animator's parameter table: one value per parameter of the bound controller (float, int,
// bool, trigger), found by name hash, with a warning the first time a caller names one that is
// not there or has another type. Every write goes through the table, so it can tell each
// reader (the animator's layers, one each) which parameters changed since that reader last
// looked; and it knows which floats a clip curve drives, so the curve writer can skip them
// while they still hold the 0 it gave them and nobody else has written them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

class Object;

class AnimatorParameters {
public:
    struct Entry {
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bools and triggers
        // The controller's name hash and type, kept beside the value so lookups and
        // conditions read one small array.
        AnimatorParameterType type = AnimatorParameterType::Float;
        int hash = 0;
        bool curve = false;  // a clip curve drives it
    };

    // The change masks give each parameter one bit; parameters past the 63rd share the last
    // bit, which only makes them look changed more often.
    static uint64_t Bit(size_t p) { return uint64_t{1} << std::min<size_t>(p, 63); }

    // Takes the controller's parameters: their types, hashes and which of them a curve
    // drives. The values start at the controller's defaults unless `keepValues` is set and
    // the count is the same. The controller must outlive the binding (warnings name its
    // parameters). Allocates: bind time only.
    void Bind(const AnimatorController& controller, bool keepValues);

    size_t Count() const { return m_entries.size(); }
    const Entry& operator[](size_t p) const { return m_entries[p]; }
    // For loops that read many values: the entries stay where they are until the next Bind.
    const Entry* Entries() const { return m_entries.data(); }

    // Index of the first parameter with hash `id` (as the controller's FindParameter gives)
    // when it has type `want`; otherwise -1, with a warning the first time for that hash.
    // `name` is what the caller asked for (empty when it passed a hash); `owner` is named in
    // the warning.
    int Find(int id, std::string_view name, AnimatorParameterType want, const Object& owner) {
        const Entry* entries = m_entries.data();
        const size_t count = m_entries.size();
        size_t i = 0;
        while (i < count && entries[i].hash != id) ++i;
        if (i == count) {
            ReportMissing(id, name, owner);
            return -1;
        }
        if (entries[i].type != want) {
            ReportWrongType(id, i, want, owner);
            return -1;
        }
        return static_cast<int>(i);
    }

    // The animator's own writes (transitions using up triggers, curves): each marks the
    // parameter changed for every reader when the value is not the same. For floats -0 and +0
    // count as the same (no condition tells them apart); a NaN always counts as a change.
    void WriteFloat(size_t p, float value) {
        float& f = m_entries[p].f;
        const bool same = f == value;
        f = value;
        if (!same) MarkChanged(p);
    }
    void WriteInt(size_t p, int value) {
        if (m_entries[p].i == value) return;
        m_entries[p].i = value;
        MarkChanged(p);
    }
    void WriteFlag(size_t p, bool value) {
        if (m_entries[p].b == value) return;
        m_entries[p].b = value;
        MarkChanged(p);
    }
    // A caller's float write. On a curve-driven parameter it also takes the curves out of
    // rest, so the next curve pass writes them again.
    void SetFloat(size_t p, float value) {
        if (m_entries[p].curve) m_curvesAtRest = false;
        WriteFloat(p, value);
    }
    // A caller's damped write: the value moves towards `target` as a follower with time
    // constant dampTime over deltaTime seconds. Without a positive dampTime (or with a
    // negative deltaTime) it takes the target at once.
    void SetFloatDamped(size_t p, float target, float dampTime, float deltaTime) {
        if (m_entries[p].curve) m_curvesAtRest = false;
        const float f = m_entries[p].f;
        WriteFloat(p, dampTime > 0.0f && deltaTime >= 0.0f ? f + (target - f) * (deltaTime / (dampTime + deltaTime)) : target);
    }

    // Change masks, one per reader: Changed(r) has the Bit of every parameter written with a
    // new value since reader r last cleared it. TrackChanges starts `readers` masks with every
    // bit set (a new reader has seen nothing yet); allocates when the count grows.
    void TrackChanges(size_t readers) { m_changed.assign(readers, ~uint64_t{0}); }
    uint64_t& Changed(size_t reader) { return m_changed[reader]; }

    // Every curve-driven parameter holds the 0 that the last curve pass wrote, and nothing
    // else wrote one since. Bind and caller writes clear it; the curve writer sets it.
    bool CurvesAtRest() const { return m_curvesAtRest; }
    void SetCurvesAtRest(bool atRest) { m_curvesAtRest = atRest; }

private:
    void MarkChanged(size_t p) {
        const uint64_t bit = Bit(p);
        for (uint64_t& mask : m_changed) mask |= bit;
    }
    void ReportMissing(int id, std::string_view name, const Object& owner);
    void ReportWrongType(int id, size_t p, AnimatorParameterType want, const Object& owner);
    // Whether `id` is warned about for the first time (and remembers it).
    bool FirstWarning(int id);

    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_changed;
    std::vector<int> m_warned;  // hashes already warned about
    const AnimatorController* m_controller = nullptr;
    bool m_curvesAtRest = false;
};

}  // namespace engine
