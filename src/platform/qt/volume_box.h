// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QComboBox>
#include <QSocketNotifier>
#include <functional>
#include <unordered_map>

#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/volumes.h"

namespace platform::qt {

// The mounted volumes, from the mount table alone. Each is asked whether it answers away from
// the event loop; one that does not is greyed and marked until it does. The list follows
// volumes as they come and go.
class VolumeBox final : public QComboBox, public DriveBox {
public:
    VolumeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes);
    ~VolumeBox() override;

    Text drive() const override;

    // Shows the volume at this root, which the directory tree shows, without raising an event;
    // offers it first where the box lacked it.
    void showVolume(const Text& root);

    // Runs whenever volumes come or go, before the box offers the volumes anew.
    void onVolumesChanged(std::function<void()> changed) { volumesChanged_ = std::move(changed); }

protected:
    void showPopup() override;

private:
    void offerVolumes();
    void ask(const Text& root);
    void markAnswered(const Text& root, bool answered);
    void choose(int index);
    int indexOf(const Text& root) const;
    void addVolume(const QString& text, const Text& root);

    EventSink raise_;
    std::shared_ptr<Volumes> volumes_;
    std::function<void()> volumesChanged_;
    Text shown_;
    // Each offered volume's row: every answer finds its row at once, among thousands of volumes.
    std::unordered_map<Text, int> rows_;
    int indexAtPopup_ = -1;
    bool quiet_ = false;
    int mountTable_ = -1;
    QSocketNotifier* mountChanges_ = nullptr;
    BackgroundCalls calls_{this};
};

}  // namespace platform::qt
