// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_order.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/names/ascii_order.h"
#include "platform/names/collation.h"
#include "platform/names/key_sort.h"
#include "platform/names/natural_order.h"
#include "platform/names/parallel.h"
#include "platform/utf8.h"

namespace platform {
NameOrder NameOrder::forLocale(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    NameOrder order;
    if (language.empty() || language == "C" || language == "POSIX") return order;
    order.collation_ = Collation::open(std::string(language));
    return order;
}

NameOrder NameOrder::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* locale = std::getenv(variable);
        if (locale && *locale) return forLocale(locale);
    }
    return {};
}

const NameOrder& NameOrder::ofUser() {
    static const NameOrder order = fromEnvironment();
    return order;
}

bool NameOrder::less(std::string_view left, std::string_view right) const {
    if (!collation_) return naturalLessByBytes(left, right);
    const bool leftValid = isValidUtf8(left), rightValid = isValidUtf8(right);
    if (leftValid != rightValid) return leftValid;
    if (!leftValid) return naturalLessByBytes(left, right);
    const int order = collation_->compare(left, right);
    return order != 0 ? order < 0 : left < right;
}

void NameOrder::sort(NameList& names) const {
    if (!collation_) {
        sortNaturallyByBytes(names);
        return;
    }
    const Collation& collation = *collation_;
    // Numbered names keep the radix sort: one stem and tail shared by all, the numbers decide.
    NumberedOrder numbered{
        .moreZerosFirst = true,
        .caseMayVary = collation.hasAsciiTable(),
        .takes =
            [&collation](std::string_view stem, std::string_view tail) {
                return isValidUtf8(stem) && isValidUtf8(tail) && collation.numberStandsAlone(stem, tail);
            },
        .less = [this](std::string_view left, std::string_view right) { return less(left, right); },
    };
    if (sortNumbered(names, numbered)) return;

    // Names of ASCII alone by keys from the collation's table.
    if (std::optional<std::vector<std::uint32_t>> order = orderAsciiNames(collation, names)) {
        names = gathered(names, *order);
        return;
    }

    std::vector<std::uint32_t> valid, invalid;
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        (isValidUtf8(names[i]) ? valid : invalid).push_back(i);
    }
    // A folder of names from an old archive alone: as without a language, numbered ones included.
    if (invalid.size() == names.size()) {
        sortNaturallyByBytes(names);
        return;
    }
    // The others by ICU's sort keys, each built once; names of equal keys (that differ in
    // accents or case) compared anew.
    const NameList keys = collation.primaryKeys(names, valid);
    const TieLess tieLess = [this](std::string_view left, std::string_view right) { return less(left, right); };
    std::vector<std::uint32_t> order = orderByKeys(keys, valid, names, tieLess);
    if (!invalid.empty()) {
        NameList byteKeys;
        for (const std::uint32_t i : invalid) byteKeys.push_back(naturalSortKey(names[i]));
        const std::vector<std::uint32_t> after = orderByKeys(byteKeys, invalid, names);
        order.insert(order.end(), after.begin(), after.end());
    }
    names = gathered(names, order);
}

void NameOrder::sort(std::vector<std::string>& names) const {
    NameList list(names);
    sort(list);
    names = toTexts(list);
}

void sortNaturally(NameList& names) { NameOrder::ofUser().sort(names); }

void sortNaturally(std::vector<std::string>& names) { NameOrder::ofUser().sort(names); }

bool naturalLess(std::string_view left, std::string_view right) { return NameOrder::ofUser().less(left, right); }

}  // namespace platform
