#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"

class QAbstractNativeEventFilter;
class QApplication;

// The application title derived from a program file's path: the name after the last "/",
// cut at its first ".", every character after the first in lower case.
QString TitleFromProgramPath(const QString &path);

// The text the error report box shows for a fault's message: a "." is appended when the
// message is not empty and its last character's code is above that of ".".
QString ErrorBoxText(const std::string &message);

// The box text as the box shows it. A box cannot lay out a text of any length in reasonable
// time nor fit it on a screen: a text of more than kLongestShownBoxText characters is shown
// as its beginning and its end around an ellipsis, so that its closing words stay in view.
// Every shorter text is shown whole.
constexpr qsizetype kLongestShownBoxText = 1000;
QString ShownBoxText(const QString &text);

// The English text of the platform for a fault of exhausted memory.
inline constexpr char kOutOfMemoryMessage[] = "Out of memory";

// The one application object: owns the Qt application and the program's windows, runs the
// event loop, and reports every fault that leaves a handler in the error report box.
class TApplication : public QObject, public TFormOwner
{
public:
    // Qt sees only the program's name: no Qt option can be given on the command line.
    TApplication(int argc, char **argv);
    ~TApplication() override;

    void Initialize() {}

    // Makes one window; reference points at it from the start of its construction, and is
    // reset when the construction fails. The first window made becomes the main window.
    template<class Form> void CreateForm(Form *&reference)
    {
        void *memory = ::operator new(sizeof(Form));
        reference = static_cast<Form *>(memory);
        Form *form = nullptr;
        try {
            form = new (memory) Form();
        } catch (...) {
            ::operator delete(memory);
            reference = nullptr;
            throw;
        }
        AddForm(form);
        form->DoCreate();
    }

    // Shows the main window and runs the event loop until the program is told to end.
    void Run();
    // Posts the end of the program; the loop ends once the running handler has returned.
    void Terminate();
    bool Terminated() const override { return terminated_; }
    void FormClosed(TForm &form) override;

    // Hides the windows and destroys them, the last made first.
    void DestroyForms();

    TForm *MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
    QString Title() const { return title_; }

    void HandleException(const std::exception &fault);
    void ShowException(const std::exception &fault);

    // Reads the whole message of a fault of the program's own family, with its length: such
    // a message may hold any character, U+0000 too, where what() would end it early. Set by
    // the program; where it gives nothing, FaultMessage falls back to the platform's texts.
    std::function<std::optional<std::string>(const std::exception &)> ReadFaultMessage;
    // The message the error report box shows for a fault: the program's reading, the
    // platform's text for exhausted memory, or what().
    std::string FaultMessage(const std::exception &fault) const;

    // Runs when the system announces changed regional settings.
    std::function<void()> OnSettingsChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddForm(TForm *form);
    void LoadPlatformTranslations();
    void WatchSessionEnd();

    int qtArgc_ = 1;
    std::vector<char *> qtArgv_;
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QAbstractNativeEventFilter> destructionWatch_;
    QString title_;
    std::vector<TForm *> forms_;
    bool terminated_ = false;
};

extern TApplication *Application;
