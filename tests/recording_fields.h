#pragma once

// An in-memory window that also keeps the order of every write, for commands whose order of
// writes matters or that must not write a box they leave as it is.

#include "ui/memory_fields.h"

#include <QString>
#include <QStringList>

namespace fixture {

class RecordingFields : public ruvozuri::MemoryFields {
public:
    void setText(ruvozuri::Box box, const std::string& text) override {
        writes << QStringLiteral("%1=%2").arg(QString::fromUtf8(ruvozuri::boxName(box)),
                                              QString::fromStdString(text));
        MemoryFields::setText(box, text);
    }
    void setCaption(ruvozuri::Label label, const std::string& text) override {
        writes << QStringLiteral("%1=%2").arg(QString::fromUtf8(ruvozuri::labelName(label)),
                                              QString::fromStdString(text));
        MemoryFields::setCaption(label, text);
    }
    void showMessage(const std::string& text) override {
        writes << QStringLiteral("message");
        MemoryFields::showMessage(text);
    }

    QStringList writes; // "Text1=16,7", "Label17=", "message"
};

} // namespace fixture
