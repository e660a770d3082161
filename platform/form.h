#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QEventLoop;
class TForm;
class TMainMenu;

// What a window tells its owner, the application object, which sets itself as the owner of
// every window it makes; the window knows nothing more of it.
class TFormOwner
{
public:
    virtual ~TFormOwner() = default;
    // A window not shown modally has been closed: the main window ends the program, any other
    // is hidden.
    virtual void FormClosed(TForm &form) = 0;
    // Whether the program is ending, so that no modal showing starts any more.
    virtual bool Terminated() const = 0;
};

enum class TBorderStyle
{
    Sizeable, // resizable, minimise and close buttons, no maximise
    Dialog    // fixed size, the caption alone in the title bar
};

constexpr int mrNone = 0;
constexpr int mrCancel = 2;

// A top-level window: a caption, an outer position, a client area of a given size below its
// menu bar. Controls are children of Client() at client coordinates.
class TForm : public QWidget
{
public:
    TForm();
    ~TForm() override;

    // The caption is the window's accessible name too: Qt 6.11 gives a hidden window no
    // name of its own, and a screen reader may read a window before it is shown.
    void SetCaption(const QString &caption)
    {
        setWindowTitle(caption);
        setAccessibleName(caption);
    }
    QString Caption() const { return windowTitle(); }
    void SetOuterPosition(int left, int top) { move(left, top); }
    void SetClientSize(int width, int height);
    QSize ClientSize() const;
    void SetBorderStyle(TBorderStyle style);
    void SetColor(const QColor &color);
    void SetMenu(TMainMenu *menu);
    QWidget *Client() const { return client_; }

    // Scaling by the window font's text height (13 pixels at 96 pixels per inch) where the
    // screen has another resolution; a length in design pixels to screen pixels.
    void SetScaled(bool scaled);
    int Scale(int designPixels) const;
    QFont Scale(const QFont &font) const;

    // Shown modally: ends the showing with ModalResult 2. The main window: ends the program.
    void Close();
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool ShownModally() const { return modalLoop_ != nullptr; }

    // The creation event, run through the dispatch once the window and its controls exist.
    std::function<void()> OnCreate;
    void DoCreate();
    // The main window's first showing when the event loop starts.
    void ShowAtStart();

    void SetOwner(TFormOwner *owner) { owner_ = owner; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LayOut();
    int MenuHeight() const;

    QWidget *client_;
    TMainMenu *menu_ = nullptr;
    QSize clientSize_;
    TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
    double scale_ = 1.0;
    int modalResult_ = mrNone;
    QEventLoop *modalLoop_ = nullptr;
    TFormOwner *owner_ = nullptr;
    bool shownOnce_ = false;
    std::unique_ptr<QAbstractNativeEventFilter> oneAxisMaximizeUndo_;
};
