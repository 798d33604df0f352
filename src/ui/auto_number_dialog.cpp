// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/auto_number_dialog.h"

#include "job/numbering.h"
#include "ui/job_actions.h"
#include "ui/main_window.h"

namespace ui::auto_number_dialog {
namespace {

using platform::ControlKind;
using platform::Event;
using platform::Window;

// Asks for a numbering rule of prefix, start number and increment, and applies it to the job's
// rename table. OK copies the three texts into the job's NumberingRule, has the job number its
// rows from that rule, and then refreshes the main window's forecast; that order matters, as each
// step reads what the one before left in the job. Cancel resets the rule in the job instead. Until
// one of the two runs, what is typed lives only in the edit boxes.
void storeRuleAndNumber(Ui& ui, Window& window) {
    // With one row or none the rule is not stored and the forecast stays as it is; the window
    // still closes.
    if (ui.job.RenameTable.rowCount() > 1) {
        ui.job.NumberingRule[job::RulePrefix] = window.editBox(PrefixBox).content();
        ui.job.NumberingRule[job::RuleStartNumber] = window.editBox(StartNumberBox).content();
        ui.job.NumberingRule[job::RuleIncrement] = window.editBox(IncrementBox).content();
        job::applyNumbering(ui.job);
        main_window::showForecast(ui);
    }
    window.close();
}

// The reset acts on the job, not on the edit boxes, so it also reaches a rule stored by an earlier
// OK.
void cancel(Ui& ui, Window& window) {
    job::resetNumberingRule(ui.job);
    window.close();
}

// Positions are relative to the group box, because parent is set to it: PrefixBox at 76, 20 in a
// group at 10, 12 stands at 86, 32 in the window. The caption doubles as an edit box's first
// content.
platform::ControlDesign member(std::string_view name, ControlKind kind, int left, int top, int width, int height,
                               const char* caption, std::string_view labelledBy = {}) {
    return {.name = Text(name), .kind = kind, .left = left, .top = top, .width = width, .height = height,
            .caption = caption, .parent = Text(RuleGroup), .labelledBy = Text(labelledBy)};
}

}  // namespace

const platform::WindowDesign& design() {
    static const platform::WindowDesign window = [] {
        platform::WindowDesign d{.title = "自动编号改名", .left = 50, .top = 50, .width = 304, .height = 191,
                                 .placement = platform::Placement::CentredOverParent};
        d.controls.push_back({.name = Text(RuleGroup), .kind = ControlKind::GroupBox, .left = 10, .top = 12,
                              .width = 182, .height = 140, .caption = "编号规则"});
        d.controls.push_back(member(PrefixLabel, ControlKind::Label, 21, 23, 48, 17, "打头字符"));
        d.controls.push_back(member(PrefixBox, ControlKind::EditBox, 76, 20, 80, 26, "A", PrefixLabel));
        d.controls.push_back(member(StartNumberLabel, ControlKind::Label, 22, 56, 48, 17, "起始编号"));
        platform::ControlDesign start =
            member(StartNumberBox, ControlKind::EditBox, 76, 55, 80, 26, "001", StartNumberLabel);
        // Leaves room for two more characters after the initial "001".
        start.maxLength = 5;
        d.controls.push_back(start);
        d.controls.push_back(member(IncrementLabel, ControlKind::Label, 22, 92, 48, 17, "递增量"));
        platform::ControlDesign increment =
            member(IncrementBox, ControlKind::EditBox, 76, 86, 63, 26, "1", IncrementLabel);
        // Zero is within the range, so the step can be turned down to none.
        increment.spin = platform::SpinRange{0, 100};
        d.controls.push_back(increment);
        // The buttons have no parent, so their positions are the window's own: left 201 lies just
        // past the group's right edge at 10 + 182 = 192.
        d.controls.push_back({.name = Text(OkButton), .kind = ControlKind::Button, .left = 201, .top = 24,
                              .width = 75, .height = 32, .caption = "确定",
                              .pressedByKeys = {platform::Key::Enter}});
        d.controls.push_back({.name = Text(CancelButton), .kind = ControlKind::Button, .left = 201, .top = 96,
                              .width = 75, .height = 32, .caption = "取消",
                              .pressedByKeys = {platform::Key::Escape}});
        return d;
    }();
    return window;
}

platform::Window& show(Ui& ui) {
    // The handlers keep a reference to ui and run after show() has returned, so ui must outlive
    // the window.
    return ui.runtime.show(design(), ui.mainWindow,
                           {{Text(), Event::Created,
                             [&ui](Window& window) { showJobActionsAvailability(ui, window, JobActions); }},
                            {Text(OkButton), Event::Clicked, [&ui](Window& window) { storeRuleAndNumber(ui, window); }},
                            {Text(CancelButton), Event::Clicked, [&ui](Window& window) { cancel(ui, window); }}});
}

}  // namespace ui::auto_number_dialog
