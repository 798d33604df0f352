// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/ascii_order.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/names/collation.h"
#include "platform/names/parallel.h"

namespace platform {
namespace {

// The keys lie one after another in one block, each followed by a zero byte; no key holds a
// zero of its own, so a key that another begins with sorts first by its bytes alone.
struct Entry {
    // Eight bytes of the key from the depth they were read at, the first the highest; zeros
    // after the key's end. Most comparisons end here, without a look at the key itself.
    std::uint64_t cached;
    std::uint32_t key;
    std::uint32_t index;
};

constexpr std::size_t CachedBytes = sizeof(std::uint64_t);
// The keys lie in the order the names came, not in the order of the entries: asking for the
// key some entries ahead lets the memory fetch several at once.
constexpr std::size_t FetchAhead = 16;
// Below this many entries a range is sorted by comparisons: counting into 256 buckets costs
// more than it saves.
constexpr std::ptrdiff_t SmallRange = 32;

// The eight bytes at `at`, those after the first zero cleared, as a number that orders as
// they do. Eight bytes can be read there: at least the key's zero follows any of its bytes,
// and every key is followed by seven more.
std::uint64_t wordAt(const unsigned char* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
        // The lowest flag marks the first zero byte exactly; any above it do not matter.
        const std::uint64_t zeros = (bytes - Ones) & ~bytes & Highs;
        if (zeros != 0) bytes &= ((zeros & -zeros) >> 7) - 1;
        return __builtin_bswap64(bytes);
    } else {
        std::uint64_t word = 0;
        bool ended = false;
        for (std::size_t byte = 0; byte < CachedBytes; ++byte) {
            ended = ended || at[byte] == 0;
            word = word << 8 | (ended ? 0u : at[byte]);
        }
        return word;
    }
}

// Whether the key ended within the cached bytes: then they are the whole rest of the key.
bool endsIn(std::uint64_t cached) { return (cached & 0xff) == 0; }

class AsciiSort {
public:
    AsciiSort(const Collation& collation, const NameList& names, const unsigned char* keys)
        : collation_(collation), names_(names), keys_(keys) {}

    // Sorts the range in `entries`, whose keys agree on their first `depth` bytes; `other`
    // is room of the same size. The sorted range ends up in `other` where intoOther, else in
    // `entries`; each pass deals from one to the other, every entry moved once per byte that
    // tells it from its neighbours. With more than one thread, the buckets of the first pass
    // that deals are shared among them.
    void sort(Entry* entries, Entry* other, std::size_t count, bool intoOther, std::size_t depth,
              std::size_t cachedFrom, std::size_t threads) const {
        Entry* const last = entries + count;
        Entry* const to = intoOther ? other : entries;
        while (true) {
            if (static_cast<std::ptrdiff_t>(count) < SmallRange) {
                sortThenMove(entries, last, to,
                             [this, cachedFrom](const Entry& a, const Entry& b) { return less(a, b, cachedFrom); });
                return;
            }
            if (depth >= cachedFrom + CachedBytes) {
                cachedFrom = depth;
                recache(entries, last, depth);
            }
            const unsigned shift = 8 * static_cast<unsigned>(CachedBytes - 1 - (depth - cachedFrom));
            const auto byteOf = [shift](const Entry& entry) { return (entry.cached >> shift) & 0xff; };
            // The same scan that counts finds the bytes that all keys of the range share.
            std::array<std::uint32_t, 256> counts{};
            const std::uint64_t firstWord = entries->cached;
            std::uint64_t differ = 0;
            for (const Entry* entry = entries; entry < last; ++entry) {
                ++counts[byteOf(*entry)];
                differ |= entry->cached ^ firstWord;
            }
            if (((differ >> shift) & 0xff) == 0) {
                if (byteOf(*entries) == 0 || (differ == 0 && endsIn(firstWord))) {
                    sortThenMove(entries, last, to, [this](const Entry& a, const Entry& b) { return tieLess(a, b); });
                    return;
                }
                // The cached bytes before depth are alike in the range: the first that differs
                // is where the keys part.
                depth = cachedFrom + (differ == 0 ? CachedBytes : static_cast<std::size_t>(std::countl_zero(differ)) / 8);
                continue;
            }
            // Only the bytes that occur: a range's keys hold few of them at one depth.
            std::size_t lowest = 0, highest = 255;
            while (counts[lowest] == 0) ++lowest;
            while (counts[highest] == 0) --highest;
            std::array<std::uint32_t, 257> starts;
            starts[lowest] = 0;
            for (std::size_t byte = lowest; byte <= highest; ++byte) starts[byte + 1] = starts[byte] + counts[byte];
            std::array<std::uint32_t, 256> next;
            std::copy(starts.begin() + static_cast<std::ptrdiff_t>(lowest),
                      starts.begin() + static_cast<std::ptrdiff_t>(highest) + 1,
                      next.begin() + static_cast<std::ptrdiff_t>(lowest));
            for (const Entry* entry = entries; entry < last; ++entry) other[next[byteOf(*entry)]++] = *entry;
            // The keys that ended at depth come first, all equal.
            if (lowest == 0) {
                sortThenMove(other, other + starts[1], intoOther ? other : entries,
                             [this](const Entry& a, const Entry& b) { return tieLess(a, b); });
            }
            const std::size_t firstBucket = std::max<std::size_t>(lowest, 1);
            const auto sortBucket = [&](std::size_t bucket) {
                const std::size_t begin = starts[bucket], size = starts[bucket + 1] - begin;
                if (size == 1 && !intoOther) entries[begin] = other[begin];
                if (size > 1) sort(other + begin, entries + begin, size, !intoOther, depth + 1, cachedFrom, 1);
            };
            if (threads == 1) {
                for (std::size_t bucket = firstBucket; bucket <= highest; ++bucket) sortBucket(bucket);
                return;
            }
            onThreadsLargestFirst(
                threads, firstBucket, highest,
                [&](std::size_t bucket) { return starts[bucket + 1] - starts[bucket]; }, sortBucket);
            return;
        }
    }

private:
    const unsigned char* keyOf(const Entry& entry) const { return keys_ + entry.key; }

    bool tieLess(const Entry& a, const Entry& b) const {
        return collation_.asciiTieLess(names_[a.index], names_[b.index]);
    }

    // Keys that agree before cachedFrom.
    bool less(const Entry& a, const Entry& b, std::size_t cachedFrom) const {
        if (a.cached != b.cached) return a.cached < b.cached;
        if (endsIn(a.cached)) return tieLess(a, b);
        const std::size_t from = cachedFrom + CachedBytes;
        const int order = std::strcmp(reinterpret_cast<const char*>(keyOf(a) + from),
                                      reinterpret_cast<const char*>(keyOf(b) + from));
        return order != 0 ? order < 0 : tieLess(a, b);
    }

    void recache(Entry* first, Entry* last, std::size_t depth) const {
        for (Entry* entry = first; entry < last; ++entry) {
            if (last - entry > static_cast<std::ptrdiff_t>(FetchAhead)) __builtin_prefetch(keyOf(entry[FetchAhead]) + depth);
            entry->cached = wordAt(keyOf(*entry) + depth);
        }
    }

    // Sorts [first, last) in place by comparisons, then moves it to `to` unless that is first.
    template <typename Less>
    static void sortThenMove(Entry* first, Entry* last, Entry* to, Less less) {
        if (last - first > 1) std::sort(first, last, less);
        if (to != first) std::copy(first, last, to);
    }

    const Collation& collation_;
    const NameList& names_;
    const unsigned char* keys_;
};

// The sort of entries whose keys are all made.
std::vector<std::uint32_t> orderOf(const Collation& collation, const NameList& names, const unsigned char* keys,
                                   Entry* entries, std::size_t count) {
    const std::unique_ptr<Entry[]> other(new Entry[count]);
    AsciiSort(collation, names, keys).sort(entries, other.get(), count, false, 0, 0, threadsFor(count));
    std::vector<std::uint32_t> order(count);
    for (std::size_t at = 0; at < count; ++at) order[at] = entries[at].index;
    return order;
}

}  // namespace

struct AsciiKeys::Made {
    std::unique_ptr<unsigned char[]> keys;
    std::size_t used = 0, room = 0;
    std::vector<Entry> entries;
    bool complete = true;
};

AsciiKeys::AsciiKeys(const Collation& collation) : collation_(&collation), made_(std::make_unique<Made>()) {
    made_->complete = collation.hasAsciiTable();
}
AsciiKeys::~AsciiKeys() = default;
AsciiKeys::AsciiKeys(AsciiKeys&&) noexcept = default;
AsciiKeys& AsciiKeys::operator=(AsciiKeys&&) noexcept = default;

void AsciiKeys::reserve(std::size_t names, std::size_t bytes) {
    Made& made = *made_;
    made.entries.reserve(names);
    // A key is about its name's length and a zero, and the room is grown no further.
    const std::size_t room = bytes + names + CachedBytes;
    if (made.used == 0 && room > made.room) {
        made.keys.reset(new unsigned char[room]);
        made.room = room;
    }
}

bool AsciiKeys::add(std::string_view name) {
    Made& made = *made_;
    if (!made.complete) return false;
    const std::size_t needed = made.used + Collation::asciiKeyRoom(name) + 1 + CachedBytes;
    if (needed > std::numeric_limits<std::uint32_t>::max() || made.entries.size() >= std::numeric_limits<std::uint32_t>::max()) {
        made.complete = false;
        return false;
    }
    if (needed > made.room) {
        const std::size_t room = std::max({needed, 2 * made.room, std::size_t{1} << 16});
        std::unique_ptr<unsigned char[]> keys(new unsigned char[room]);
        if (made.used > 0) std::memcpy(keys.get(), made.keys.get(), made.used + CachedBytes);
        made.keys = std::move(keys);
        made.room = room;
    }
    unsigned char* const written = made.keys.get() + made.used;
    const std::size_t length = collation_->asciiKey(name, reinterpret_cast<char*>(written));
    if (length == Collation::NoKey) {
        made.complete = false;
        return false;
    }
    std::memset(written + length, 0, CachedBytes);
    made.entries.push_back({wordAt(written), static_cast<std::uint32_t>(made.used),
                            static_cast<std::uint32_t>(made.entries.size())});
    made.used += length + 1;
    return true;
}

std::optional<std::vector<std::uint32_t>> orderAsciiNames(const Collation& collation, const NameList& names,
                                                          AsciiKeys* madeAhead) {
    if (!collation.hasAsciiTable()) return std::nullopt;
    const std::size_t count = names.size();
    if (count == 0) return std::vector<std::uint32_t>{};
    if (madeAhead && madeAhead->made_->complete && madeAhead->made_->entries.size() == count) {
        AsciiKeys::Made& made = *madeAhead->made_;
        return orderOf(collation, names, made.keys.get(), made.entries.data(), count);
    }
    // A folder of other names turns away at its first.
    if (std::string key; !collation.asciiKey(names[0], key)) return std::nullopt;
    const std::size_t threads = threadsFor(count);
    // Each share's keys in a part of the block of its own: at most three bytes a byte of the
    // names (a digit alone takes three), a zero after each, and eight bytes more to read past
    // the last.
    const char* const base = names[0].data();
    const auto offsetOf = [&](std::size_t place) {
        return place == count ? names.byteCount() : static_cast<std::size_t>(names[place].data() - base);
    };
    std::vector<std::size_t> roomStarts(threads + 1);
    for (std::size_t part = 0; part < threads; ++part) {
        const Share share = shareOf(count, part, threads);
        roomStarts[part + 1] = roomStarts[part] + 3 * (offsetOf(share.end) - offsetOf(share.begin)) +
                               (share.end - share.begin) + CachedBytes;
    }
    if (roomStarts.back() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // Left unset: only the bytes the keys take are ever touched.
    const std::unique_ptr<unsigned char[]> keys(new unsigned char[roomStarts.back()]);
    const std::unique_ptr<Entry[]> entries(new Entry[count]);
    std::atomic<bool> notAscii = false;
    onThreads(threads, [&](std::size_t part) {
        const Share share = shareOf(count, part, threads);
        unsigned char* written = keys.get() + roomStarts[part];
        for (std::size_t place = share.begin; place < share.end; ++place) {
            if (place % 1024 == 0 && notAscii.load(std::memory_order_relaxed)) return;
            const std::size_t length = collation.asciiKey(names[place], reinterpret_cast<char*>(written));
            if (length == Collation::NoKey) {
                notAscii.store(true, std::memory_order_relaxed);
                return;
            }
            std::memset(written + length, 0, CachedBytes);
            entries[place] = {wordAt(written), static_cast<std::uint32_t>(written - keys.get()),
                              static_cast<std::uint32_t>(place)};
            written += length + 1;
        }
    });
    if (notAscii) return std::nullopt;
    return orderOf(collation, names, keys.get(), entries.get(), count);
}

}  // namespace platform
