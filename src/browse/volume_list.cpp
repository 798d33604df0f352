// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/volume_list.h"

#include <algorithm>
#include <utility>

#include "platform/mount.h"
#include "platform/volume_texts.h"

namespace browse {

// Keeps the offered volumes as rows with what is known of each one's answering, and tells the
// observer when rows or states change. offerVolumes rebuilds the rows from the mount table and
// asks the roots that are new to the list; answers come back through settle. The list may change
// while a question is out, so an answer carries the root, not the row, and looks the row up anew.
VolumeList::VolumeList(std::shared_ptr<platform::Volumes> volumes, platform::Asker& asker, VolumeListObserver& observer)
    : volumes_(std::move(volumes)), asker_(asker), observer_(observer) {
    offerVolumes();
}

std::string_view VolumeList::markOf(VolumeState state) {
    return state == VolumeState::NotAnswering ? platform::NotAnsweringMark : std::string_view();
}

std::optional<std::size_t> VolumeList::rowOf(const std::string& root) const {
    const auto found = rows_.find(root);
    return found == rows_.end() ? std::nullopt : std::optional(found->second);
}

void VolumeList::offerVolumes() {
    std::vector<std::string> roots =
        platform::recognisableVolumes(volumes_->mountTable(), volumes_->homeDirectory());
    if (!shown_.empty() && std::find(roots.begin(), roots.end(), shown_) == roots.end()) roots.push_back(shown_);
    std::unordered_map<std::string, VolumeState> known;
    // Takes the old states, and the root strings with them, before the list is emptied. A root
    // found here is not asked again.
    for (OfferedVolume& volume : offered_) known.emplace(std::move(volume.root), volume.state);
    offered_.clear();
    rows_.clear();
    std::vector<std::string> asking;
    for (std::string& root : roots) {
        const auto was = known.find(root);
        if (was == known.end()) asking.push_back(root);
        add(std::move(root), was == known.end() ? VolumeState::Asking : was->second);
    }
    observer_.volumesOffered();
    // Asked only once the rows stand and the observer has heard of them, so that settle has a row
    // to change.
    for (const std::string& root : asking) ask(root);
}

void VolumeList::add(const std::string& root, VolumeState state) {
    // The size before push_back is the new entry's row: the fourth volume gets row 3.
    rows_.insert_or_assign(root, offered_.size());
    offered_.push_back({root, state});
}

void VolumeList::show(const std::string& root) {
    shown_ = root;
    if (rowOf(root)) return;
    add(root, VolumeState::Asking);
    observer_.volumesOffered();
    ask(root);
}

bool VolumeList::choose(std::size_t row) {
    if (row >= offered_.size()) return false;
    const std::string root = offered_[row].root;
    if (!platform::isMountPoint(volumes_->mountTable(), root)) {
        // shown_ still names the earlier volume here, so this keeps it offered.
        offerVolumes();
        return false;
    }
    shown_ = root;
    return true;
}

void VolumeList::ask(const std::string& root) {
    // Any answer, a refusal too, shows that the volume answers.
    asker_.ask<bool>(
        "answers:" + root, [volumes = volumes_, root] { return volumes->answers(root); }, std::chrono::milliseconds(0),
        [this, root](bool) { settle(root, VolumeState::Answering); },
        [this, root] {
            const auto row = rowOf(root);
            // A volume that has already answered keeps its state.
            if (row && offered_[*row].state == VolumeState::Asking) settle(root, VolumeState::NotAnswering);
        });
}

void VolumeList::settle(const std::string& root, VolumeState state) {
    const auto row = rowOf(root);
    // A root no longer offered has no row, and its answer is dropped.
    if (!row || offered_[*row].state == state) return;
    offered_[*row].state = state;
    observer_.volumeChanged(*row);
}

}  // namespace browse
