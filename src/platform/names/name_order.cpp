// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_order.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/names/ascii_order.h"
#include "platform/names/collation.h"
#include "platform/names/key_sort.h"
#include "platform/names/natural_order.h"
#include "platform/names/parallel.h"
#include "platform/text.h"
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

void NameOrder::sort(NameList& names) const { sort(names, nullptr); }

void NameOrder::sort(NameList& names, AsciiKeys* keysMadeAhead) const {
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
    if (std::optional<std::vector<std::uint32_t>> order = orderAsciiNames(collation, names, keysMadeAhead)) {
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

namespace {

// Names handed to the thread that makes keys at a time: few enough that it keeps up with the
// reading, many enough that it seldom waits for them.
constexpr std::size_t BatchNames = 4096;
constexpr std::size_t BatchBytes = BatchNames * 24;

}  // namespace

struct OrderedReading::Keys {
    explicit Keys(const Collation& collation) : keys(collation) {}

    void run() {
        try {
            while (true) {
                NameList batch;
                {
                    std::unique_lock lock(mutex);
                    ready.wait(lock, [this] { return done || !batches.empty(); });
                    if (batches.empty()) return;
                    batch = std::move(batches.front());
                    batches.pop_front();
                }
                names.append(batch);
                // A folder of numbered names is sorted by its numbers, without keys: they are
                // made only from the first name that is not of the first name's form, for all
                // names up to it.
                while (numbered && checked < names.size()) numbered = numberedLike(names[checked++]);
                while (!numbered && keysComplete && keysMade < names.size()) keysComplete = keys.add(names[keysMade++]);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // Whether the name has the first name's stem and tail, whatever their case, and digits
    // between them: then the folder may be one of numbered names.
    bool numberedLike(std::string_view name) {
        if (!formKnown) {
            formKnown = true;
            const std::size_t digits = std::min(name.find_first_of("0123456789"), name.size());
            const std::size_t after = std::min(name.find_first_not_of("0123456789", digits), name.size());
            if (digits == name.size() || name.find_first_of("0123456789", after) != std::string_view::npos) return false;
            stem = name.substr(0, digits);
            tail = name.substr(after);
        }
        if (name.size() <= stem.size() + tail.size()) return false;
        const std::string_view number = name.substr(stem.size(), name.size() - stem.size() - tail.size());
        return equalFoldingCase(name.substr(0, stem.size()), stem) &&
               equalFoldingCase(name.substr(name.size() - tail.size()), tail) &&
               std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    void stop() {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ready.notify_one();
        if (thread.joinable()) thread.join();
    }

    // The batches handed over and not yet taken, and whether more will come.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<NameList> batches;
    bool done = false;
    // The thread's own until it ends: every name taken, and their keys while all have one.
    NameList names;
    std::string stem, tail;
    bool formKnown = false, numbered = true;
    std::size_t checked = 0;
    AsciiKeys keys;
    std::size_t keysMade = 0;
    bool keysComplete = true;
    std::exception_ptr failure;
    std::thread thread;
};

OrderedReading::OrderedReading(const NameOrder& order)
    : order_(order), makesKeys_(order.collation_ && order.collation_->hasAsciiTable()) {
    if (makesKeys_) batch_.reserve(BatchNames, BatchBytes);
}

OrderedReading::~OrderedReading() {
    if (keys_) keys_->stop();
}

void OrderedReading::reserveForFolder(std::int64_t folderSize) {
    constexpr std::size_t MostBytes = std::size_t{64} << 20;
    roomHint_ = std::min<std::size_t>(folderSize > 0 ? static_cast<std::size_t>(folderSize) : 0, MostBytes);
    if (!makesKeys_) batch_.reserve(roomHint_ / 16, roomHint_);
}

void OrderedReading::add(std::string_view name) {
    batch_.push_back(name);
    if (makesKeys_ && batch_.size() == BatchNames) handOver();
}

// The first batch starts the thread: a folder of fewer names is sorted without one.
void OrderedReading::handOver() {
    if (!keys_) {
        auto keys = std::make_unique<Keys>(*order_.collation_);
        keys->names.reserve(roomHint_ / 16, roomHint_);
        keys->keys.reserve(roomHint_ / 16, roomHint_);
        try {
            keys->thread = std::thread([made = keys.get()] { made->run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the names stay here, and their keys are made at the end.
            makesKeys_ = false;
            return;
        }
        keys_ = std::move(keys);
    }
    {
        const std::lock_guard lock(keys_->mutex);
        keys_->batches.push_back(std::move(batch_));
    }
    keys_->ready.notify_one();
    batch_ = NameList();
    batch_.reserve(BatchNames, BatchBytes);
}

NameList OrderedReading::finish() {
    if (!keys_) {
        NameList names = std::move(batch_);
        order_.sort(names);
        return names;
    }
    if (!batch_.empty()) handOver();
    keys_->stop();
    const std::unique_ptr<Keys> keys = std::move(keys_);
    if (keys->failure) std::rethrow_exception(keys->failure);
    NameList names = std::move(keys->names);
    order_.sort(names, keys->keysComplete && keys->keysMade == names.size() ? &keys->keys : nullptr);
    return names;
}

void sortNaturally(NameList& names) { NameOrder::ofUser().sort(names); }

void sortNaturally(std::vector<std::string>& names) { NameOrder::ofUser().sort(names); }

bool naturalLess(std::string_view left, std::string_view right) { return NameOrder::ofUser().less(left, right); }

}  // namespace platform
