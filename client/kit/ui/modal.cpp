// Modal dialogs and process end with their test hooks.
#include "kit/ui/modal.h"

#include "kit/ui/actionscope.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kit {

namespace {
ModalHook& modalHook()
{
    static ModalHook h;
    return h;
}
EndHook& endHook()
{
    static EndHook h;
    return h;
}
} // namespace

void setModalHook(ModalHook hook) { modalHook() = std::move(hook); }
void setEndHook(EndHook hook) { endHook() = std::move(hook); }

int execModal(QDialog& dlg)
{
    if (modalHook()) {
        QPointer<QDialog> guard(&dlg);
        // Runs once the dialog's own event loop has started, as a person would meet it.
        QTimer::singleShot(0, &dlg, [guard] {
            if (guard && modalHook())
                modalHook()(*guard);
        });
    }
    return dlg.exec();
}

void endProcess()
{
    if (endHook()) {
        endHook()();
        return;
    }
    // At once: no window is closed, no connection shut, no destructor or exit handler run.
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 0);
#endif
    ::_exit(0);
}

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tezval Otomotiv B2B") : name;
}

void plainMessage(const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    execModal(box);
}

void showError(const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    execModal(box);
}

bool askYesNo(const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, owner);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    box.setDefaultButton(QMessageBox::No);
    execModal(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

QString exceptionText(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}

void runReported(const std::function<void()>& f)
{
    // Each handler is one action of the user: a server out of reach is told once in it.
    const ActionScope action;
    const ActionScope::Enter entered(action);
    try {
        f();
    } catch (...) {
        showError(exceptionText(std::current_exception()));
    }
}

} // namespace kit
