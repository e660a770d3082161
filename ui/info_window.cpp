#include "info_window.h"

#include "look.h"

#include <QFile>

void SetUpInformationWindow(TForm &form, const QString &name, const QString &caption,
                            QSize designClient, QPoint position)
{
    form.setObjectName(name);
    form.SetCaption(caption);
    form.SetBorderStyle(TBorderStyle::Dialog);
    form.SetScaled(true);
    form.SetColor(Colors::clBtnFace());
    form.setFont(form.Scale(SansSerifFont(11, FontStyle::Regular)));
    form.SetClientSize(form.Scale(designClient.width()), form.Scale(designClient.height()));
    form.SetOuterPosition(position.x(), position.y());
}

TImage *CreatePicture(TForm &form, QRect designRect, const QString &resource)
{
    auto *image = new TImage(form.Client());
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(form.Scale(designRect.x()), form.Scale(designRect.y()),
                       form.Scale(designRect.width()), form.Scale(designRect.height()));
    image->SetPicture(QPixmap(resource));
    return image;
}

QStringList ResourceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}
