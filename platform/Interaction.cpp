#include "platform/Interaction.h"

#include "platform/Window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
QString Plain(const std::string& text) { return QString::fromStdString(text); }

class QtResponder : public Responder {
public:
    int Message(const MessageRequest& request) override {
        QMessageBox box;
        box.setTextFormat(Qt::PlainText);
        box.setText(Plain(request.message));
        if (!request.explanation.empty()) {
            // The informative text guesses its format; escaping keeps it plain.
            box.setInformativeText(Plain(request.explanation).toHtmlEscaped().replace('\n', "<br>"));
        }
        box.setWindowTitle(request.title.empty() ? QStringLiteral("Pennyloft") : Plain(request.title));
        std::vector<QAbstractButton*> buttons;
        auto captions = request.buttons.empty() ? std::vector<std::string>{"OK"} : request.buttons;
        for (size_t i = 0; i < captions.size(); ++i) {
            auto role = static_cast<int>(i) == request.cancelIndex ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
            QPushButton* b = box.addButton(Plain(captions[i]), role);
            buttons.push_back(b);
            if (i == 0) box.setDefaultButton(b);
            if (static_cast<int>(i) == request.cancelIndex) box.setEscapeButton(b);
        }
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
        return request.cancelIndex >= 0 ? request.cancelIndex : 0;
    }
    bool OpenURL(const std::string& url) override { return QDesktopServices::openUrl(QUrl(Plain(url))); }
    bool LaunchFile(const std::string& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(Plain(path)));
    }
    void Beep() override { QApplication::beep(); }
    void RunModal(Window& window) override {
        QEventLoop loop;
        while (!window.IsClosed() && window.Visible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
};

std::shared_ptr<Responder>& Installed() {
    static std::shared_ptr<Responder> responder;
    return responder;
}
} // namespace

Responder& CurrentResponder() {
    auto& r = Installed();
    if (!r) r = std::make_shared<QtResponder>();
    return *r;
}

void InstallResponder(std::shared_ptr<Responder> responder) { Installed() = std::move(responder); }

void MsgBox(const std::string& text) {
    MessageRequest request;
    request.message = text;
    request.buttons = {"OK"};
    CurrentResponder().Message(request);
}

void ShowURL(const std::string& url) { CurrentResponder().OpenURL(url); }

void Beep() { CurrentResponder().Beep(); }
