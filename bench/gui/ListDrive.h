#pragma once
// What the parameter-file benches put in place of a drive and of the message
// boxes: the parameter list answering every read as the object access does
// offline, and boxes that are only counted.
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"

namespace qoma::bench {

// Answers every read from the list's device values.
class ListAccess : public gui::ObjectAccessServices {
public:
    explicit ListAccess(const gui::ParaListe& list) : list_(list) {}
    QString readObject(qint16 index, qint16 subindex, const QString&) override
    {
        const gui::parameter* p = list_.getParameter(index, subindex);
        return p ? gui::Util::valueToHex(p->wertGeraet, 8) : QString();
    }
    QString writeObject(qint16, qint16, const QString&) override { return {}; }

private:
    const gui::ParaListe& list_;
};

class CountingMessages : public gui::MessageService {
public:
    int show(gui::MessageIcon, const QString&, const QString&, gui::MessageButtons) override
    {
        return ++shown, gui::answer::kOk;
    }
    int shown = 0;
};

} // namespace qoma::bench
