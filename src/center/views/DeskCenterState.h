// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskCenterPage.h"
#include "center/views/DeskCenterSections.h"
#include "planner/model/DeskReminderMotion.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the control center's views show, published by the control window: the page, the fine-editor
// flag, the header banner, the planner page's inputs and the reminder preview, and a section per page
// (the editor, the companion page, the focus page, the desk's switches). The views act through its
// requests and its sections', which the control window answers.
class DeskCenterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    Q_PROPERTY(QString pageSymbol READ pageSymbol NOTIFY pageChanged)
    Q_PROPERTY(bool showsCat READ showsCat NOTIFY pageChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(DeskEditorState* editor READ editor CONSTANT)
    Q_PROPERTY(DeskCompanionState* companion READ companion CONSTANT)
    Q_PROPERTY(DeskFocusInputs* focusInputs READ focusInputs CONSTANT)
    Q_PROPERTY(DeskCenterSwitches* switches READ switches CONSTANT)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)
    // The focus session the focus page shows; null while closed.
    Q_PROPERTY(QObject* session READ session NOTIFY plannerChanged)
    Q_PROPERTY(bool previewing READ previewing NOTIFY reminderPreviewChanged)
    // The reminder motion previewed now as its index among the motions; -1 none.
    Q_PROPERTY(int preview READ previewIndex NOTIFY reminderPreviewChanged)
    // The title of the tab drawn as selected, and the tab bar's rows: {name, title, symbol} each.
    Q_PROPERTY(QString tabTitle READ tabTitle NOTIFY pageChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    // The planner page's inputs: the plan store, its memos and the planner's draft; null while closed.
    Q_PROPERTY(QObject* plan READ plan NOTIFY plannerChanged)
    Q_PROPERTY(QObject* memos READ memos NOTIFY plannerChanged)
    Q_PROPERTY(QObject* draft READ draft NOTIFY plannerChanged)
    // The settings face the settings pages and the header's sound toggle use; null while closed.
    Q_PROPERTY(QObject* settings READ settings NOTIFY settingsChanged)
public:
    explicit DeskCenterState(QObject* parent = nullptr);

    DeskCenterPage page() const { return page_; }
    QString pageTitle() const { return rawValue(page_); }
    QString pageSymbol() const { return symbol(page_); }
    bool showsCat() const { return ::showsCat(page_); }
    bool editing() const { return editing_; }
    DeskEditorState* editor() const { return editor_; }
    DeskCompanionState* companion() const { return companion_; }
    DeskFocusInputs* focusInputs() const { return focusInputs_; }
    DeskCenterSwitches* switches() const { return switches_; }
    QString feedback() const { return feedback_; }
    QObject* session() const { return session_; }
    std::optional<DeskReminderMotion> reminderPreview() const { return reminderPreview_; }
    bool previewing() const { return reminderPreview_.has_value(); }
    int previewIndex() const;
    QString tabTitle() const { return rawValue(tab(page_)); }
    static QVariantList tabs();
    QObject* plan() const { return plan_; }
    QObject* memos() const { return memos_; }
    QObject* draft() const { return draft_; }
    QObject* settings() const { return settings_; }

    void setPage(DeskCenterPage page);
    void setEditing(bool editing);
    void setFeedback(const QString& feedback);
    void setSession(QObject* session);
    void setReminderPreview(const std::optional<DeskReminderMotion>& motion);
    void setPlanner(QObject* plan, QObject* memos, QObject* draft);
    void setSettings(QObject* settings);
    // Whether a reminder preview may play now; none: never.
    std::function<bool()> canPreview;

    // The shell's requests: a page by title (none for an unknown title), the planner page's preview
    // (only while `canPreview` answers true), its end and the answer to a water reminder.
    Q_INVOKABLE void navigate(const QString& page, bool editing);
    Q_INVOKABLE void startPreview(int motion);
    Q_INVOKABLE void dismissPreview() { emit dismissPreviewRequested(); }
    Q_INVOKABLE void waterResponse(bool drank) { emit waterResponded(drank); }
    // A link of the planner page.
    Q_INVOKABLE void openURL(const QUrl& url) { emit urlOpenRequested(url); }

    // The stage's rectangle in a page area of `width`×`height` for a page by title, the editing flag
    // and the studio's tab; the side panels' width.
    Q_INVOKABLE static QRectF stageRect(double width, double height, const QString& page, bool editing,
                                        const QString& tab);
    Q_INVOKABLE static double sidePanelWidth(double width);

    // The header's window buttons and background.
    Q_INVOKABLE void requestClose() { emit closeRequested(); }
    Q_INVOKABLE void requestMinimise() { emit minimiseRequested(); }
    Q_INVOKABLE void requestMove() { emit moveRequested(); }

signals:
    void pageChanged();
    void editingChanged();
    void feedbackChanged();
    void reminderPreviewChanged();
    void closeRequested();
    void minimiseRequested();
    void moveRequested();
    void plannerChanged();
    void settingsChanged();
    void navigateRequested(DeskCenterPage page, bool editing);
    void previewRequested(DeskReminderMotion motion);
    void dismissPreviewRequested();
    void waterResponded(bool drank);
    void urlOpenRequested(const QUrl& url);

private:
    DeskCenterPage page_ = DeskCenterPage::companion;
    bool editing_ = false;
    DeskEditorState* editor_;
    DeskCompanionState* companion_;
    DeskFocusInputs* focusInputs_;
    DeskCenterSwitches* switches_;
    QString feedback_;
    QPointer<QObject> session_;
    std::optional<DeskReminderMotion> reminderPreview_;
    QPointer<QObject> plan_;
    QPointer<QObject> memos_;
    QPointer<QObject> draft_;
    QPointer<QObject> settings_;
};
