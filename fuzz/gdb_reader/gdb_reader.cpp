// Device description files as a download or a careless edit leaves them. An
// input: the file's bytes. What the reader takes, also of a file one of whose
// section readers fails, must give a consistent list: every parameter in
// "Alle Parameter" once, its name in the name map, its groups holding it; a
// failure must say which step failed and why. The completeness check says
// why a file is not whole, and a whole file that loads holds parameters; a
// load says why the file is not whole where the check says it, and a file
// without parameters never loads silently.
#include "params/GdbCutCheck.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "support/FuzzCheck.h"

#include <QByteArray>

#include <set>

using qoma::fuzz::check;
using namespace qoma::gui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(gdb::kMaxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParaListe target;
    auto fresh = target.makeEmptySibling();
    QStringList gaps;
    const QList<GdbReadError> errors = readGdb(bytes, *fresh, {}, &gaps);
    const bool error = !errors.isEmpty();
    const auto incomplete = incompleteDescription(bytes);
    for (const QString& gap : gaps) check(!gap.isEmpty(), "an incomplete load without its reason");
    check(error || fresh->countAll() > 0 || !gaps.isEmpty(), "a file without parameters loads without a word");
    check(!incomplete || !incomplete->isEmpty(), "an incomplete file without its reason");
    check(incomplete || error || fresh->countAll() > 0, "a whole file that loads holds no parameter");
    check(!incomplete || gaps.contains(*incomplete), "a load that does not say why the file is not whole");
    for (const GdbReadError& e : errors)
        check(!e.reader.isEmpty() && !e.description.isEmpty(), "a failure without its step or reason");
    target.replaceWith(std::move(*fresh));
    check(fresh->paraAlleGrpListe.isEmpty() && fresh->internNameListe.isEmpty(), "the reader's list kept content");
    check(target.paraAlleGrpListe.size() <= 1, "more than one group of all parameters");

    std::set<const parameter*> all;
    for (const auto& group : target.paraAlleGrpListe)
        for (const auto& p : group->ParaListe) {
            check(all.insert(p.get()).second, "a parameter twice in all parameters");
            check(p->allegrp == group.get(), "a parameter not pointing back at its group");
            qint16 index = 0, subindex = 0;
            check(target.getIndexSubindex(p->ObjID, index, subindex), "a parameter's name missing from the map");
            check(p->minmax.contains(QStringLiteral("..")), "a range text without ..");
            check(p->darstCollDisplay.size() == p->darstCollValue.size(), "value list names and values differ");
            check(p->darstmodus >= -1 && p->darstmodus <= 5, "a display mode out of range");
            try {
                p->getValueAsString();
            } catch (const std::exception&) {
                check(false, "a loaded parameter's value 0 does not show");
            }
        }
    check(static_cast<qsizetype>(all.size()) == target.internNameListe.size(), "map and parameters differ in number");
    for (const GroupList* groups : {&target.paraGruppenListe, &target.paraSubGrpListe})
        for (const auto& group : *groups)
            for (const auto& p : group->ParaListe) {
                check(all.count(p.get()) == 1, "a grouped parameter missing from all parameters");
                check(p->gruppe != nullptr && p->subgrp != nullptr, "a grouped parameter without its groups");
            }
    return 0;
}
