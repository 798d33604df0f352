// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/asker.h"
#include "platform/volumes.h"

namespace browse {

enum class VolumeState { Asking, Answering, NotAnswering };

struct OfferedVolume {
    std::string root;
    VolumeState state = VolumeState::Asking;
};

class VolumeListObserver {
public:
    virtual ~VolumeListObserver() = default;
    // The volumes were offered anew: every row may have changed.
    virtual void volumesOffered() = 0;
    virtual void volumeChanged(std::size_t row) = 0;
};

// The volumes the drive box offers: those of the mount table that a user would recognise, read
// from the table alone. Each is asked whether it answers, away from the event loop; one that
// keeps the question past the wait is marked until it answers. The volume on show stays
// offered, even once it is gone, until another is chosen: the box shows what the tree does.
class VolumeList {
public:
    VolumeList(std::shared_ptr<platform::Volumes> volumes, platform::Asker& asker, VolumeListObserver& observer);
    VolumeList(const VolumeList&) = delete;
    VolumeList& operator=(const VolumeList&) = delete;

    // Offers the volumes of the mount table anew; what was learnt of a volume still offered carries over.
    void offerVolumes();
    const std::vector<OfferedVolume>& volumes() const { return offered_; }
    std::optional<std::size_t> rowOf(const std::string& root) const;

    const std::string& shown() const { return shown_; }
    // Shows the volume at this root, offering it first where the list lacked it.
    void show(const std::string& root);
    // Shows the volume chosen at this row where it is still mounted, and gives whether it was;
    // where it is gone, the list is offered anew and keeps showing the volume it showed.
    bool choose(std::size_t row);

    // What a volume's row says after its root.
    static std::string_view markOf(VolumeState state);

private:
    void add(const std::string& root, VolumeState state);
    void ask(const std::string& root);
    void settle(const std::string& root, VolumeState state);

    std::shared_ptr<platform::Volumes> volumes_;
    platform::Asker& asker_;
    VolumeListObserver& observer_;
    std::vector<OfferedVolume> offered_;
    // Each offered volume's row: every answer finds its row at once, among thousands of volumes.
    std::unordered_map<std::string, std::size_t> rows_;
    std::string shown_;
};

}  // namespace browse
