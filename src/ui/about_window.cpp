// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/about_window.h"

#include "version.h"

namespace ui::about_window {

using platform::Alignment;
using platform::Border;
using platform::ControlKind;
using platform::Rgb;

// Describes a fixed window of one picture and four text labels, and shows it under the main
// window. The design is one static object that show() hands to the runtime on each call, so a call
// while the window is open brings that window to the front. No control here is a real button: a
// label with a raised border takes the click, and Enter and Escape press it through pressedByKeys.
// Its handler closes the window and touches no job state.
const platform::WindowDesign& design() {
    static const Rgb grey{236, 236, 236};
    // Left and top count only when there is no parent to centre over. With a parent at left 100
    // and 800 wide, the window starts at 100 + 400 - 163 = 337.
    static const platform::WindowDesign window{
        .title = "关于",
        .left = 50,
        .top = 50,
        .width = 327,
        .height = 232,
        .background = grey,
        .controls = {
            {.name = Text(LogoLabel), .kind = ControlKind::PictureLabel, .left = 23, .top = 12, .width = 48,
             .height = 48, .caption = "quorvel-logo-120"},
            {.name = Text(ProductLabel), .kind = ControlKind::Label, .left = 83, .top = 22, .width = 180,
             .height = 32, .caption = "Quorvel-批量改名", .font = platform::FontDesign{"宋体", true, 21},
             .textColour = Rgb{88, 48, 224}, .background = grey},
            {.name = Text(ContactLabel), .kind = ControlKind::Label, .left = 83, .top = 73, .width = 172,
             .height = 48, .caption = "版本 " QUORVEL_VERSION "\n问题和建议请提交到\n本项目的问题列表",
             .font = platform::FontDesign{"宋体", false, 14}, .textColour = Rgb{128, 128, 128}, .background = grey},
            {.name = Text(OkLabel), .kind = ControlKind::Label, .left = 112, .top = 142, .width = 88, .height = 24,
             .caption = "确定", .textColour = Rgb{0, 0, 0}, .background = grey, .alignment = Alignment::Centre,
             .border = Border::Raised, .pressedByKeys = {platform::Key::Enter, platform::Key::Escape}},
            {.name = Text(CreditLabel), .kind = ControlKind::Label, .left = 7, .top = 177, .width = 306,
             .height = 21, .caption = "Quorvel 项目开发者 · 自由软件", .textColour = Rgb{96, 96, 96},
             .background = grey, .alignment = Alignment::Centre, .border = Border::Sunken},
        },
        .placement = platform::Placement::CentredOverParent,
    };
    return window;
}

platform::Window& show(Ui& ui) {
    // Bound to LeftButtonPressed because OkLabel is a label. Closing from inside the handler is
    // allowed, since the runtime removes the window after the handler returns.
    return ui.runtime.show(design(), ui.mainWindow,
                           {{Text(OkLabel), platform::Event::LeftButtonPressed,
                             [](platform::Window& window) { window.close(); }}});
}

}  // namespace ui::about_window
