// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QComboBox>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "browse/volume_list.h"
#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/volumes.h"

namespace platform::qt {

// Shows the volumes that a VolumeList offers, greying and marking one that does not answer,
// and follows volumes as they come and go.
class VolumeBox final : public QComboBox, public DriveBox, private browse::VolumeListObserver {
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
    void volumesOffered() override;
    void volumeChanged(std::size_t row) override;
    void choose(int index);
    void showShownVolume();

    EventSink raise_;
    std::function<void()> volumesChanged_;
    int indexAtPopup_ = -1;
    bool quiet_ = false;
    BackgroundCalls calls_{this};
    browse::VolumeList list_;
    int mountTable_ = -1;
    QSocketNotifier* mountChanges_ = nullptr;
};

}  // namespace platform::qt
