// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/name_index.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace job {

// At most half the slots taken, so that every probe soon meets a free one.
NameIndex::NameIndex(std::size_t mostEntries, bool ignoresCase, NameOf nameOf)
    : ignoresCase_(ignoresCase), nameOf_(std::move(nameOf)), slots_(std::max<std::size_t>(16, 2 * mostEntries)) {}

std::uint32_t NameIndex::tagOf(std::string_view name) const {
    if (ignoresCase_) {
        folded_.assign(name);
        std::transform(folded_.begin(), folded_.end(), folded_.begin(), platform::foldedCase);
        name = folded_;
    }
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(name) >> 32);
}

bool NameIndex::sameName(std::string_view a, std::string_view b) const {
    return ignoresCase_ ? platform::equalFoldingCase(a, b) : a == b;
}

std::size_t NameIndex::probe(std::string_view name, std::uint32_t tag) const {
    for (std::size_t at = home(tag);; at = next(at)) {
        const Slot& slot = slots_[at];
        if (slot.entry == NoEntry || (slot.tag == tag && sameName(nameOf_(slot.entry), name))) return at;
    }
}

NameIndex::Entry NameIndex::find(std::string_view name) const { return slots_[probe(name, tagOf(name))].entry; }

NameIndex::Entry NameIndex::insert(Entry entry, std::string_view name) {
    const std::uint32_t tag = tagOf(name);
    Slot& slot = slots_[probe(name, tag)];
    if (slot.entry == NoEntry) slot = {tag, entry};
    return slot.entry;
}

// Later slots of the same run move back into the gap where their probe would meet it first,
// so that no slot is ever left marked as gone and lookups stay short however many moves come.
void NameIndex::erase(Entry entry, std::string_view name) {
    std::size_t gap = home(tagOf(name));
    while (slots_[gap].entry != entry) {
        if (slots_[gap].entry == NoEntry) return;
        gap = next(gap);
    }
    for (std::size_t at = next(gap); slots_[at].entry != NoEntry; at = next(at)) {
        const std::size_t wanted = home(slots_[at].tag);
        // Whether the slot's home lies cyclically outside (gap, at]: then the gap is on its way.
        const bool homeAfterGap = gap <= at ? (wanted > gap && wanted <= at) : (wanted > gap || wanted <= at);
        if (homeAfterGap) continue;
        slots_[gap] = slots_[at];
        gap = at;
    }
    slots_[gap] = {};
}

}  // namespace job
