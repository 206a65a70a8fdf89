#include "params/ParaListe.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "params/GdbReader.h"

#include <cmath>

namespace qoma::gui {

namespace {

// A number of the name map read and rounded to 16 bits; nothing outside.
std::optional<qint16> mapNumber(QStringView text)
{
    const double value = Util::roundHalfEven(Util::readNumber(text));
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<qint16>(value);
}

} // namespace

ParaListe::ParaListe(ParameterContext context) : ParaListe(std::make_shared<ParameterContext>(context))
{
    context_->events = events_.get();
}

ParaListe::ParaListe(std::shared_ptr<ParameterContext> context)
    : context_(std::move(context)), events_(std::make_unique<ParameterEvents>())
{}

ParaListe::~ParaListe()
{
    // Parameters handed out may outlive the list: they then notify nobody.
    if (context_->events == events_.get()) context_->events = nullptr;
}

std::unique_ptr<ParaListe> ParaListe::makeEmptySibling() const
{
    return std::unique_ptr<ParaListe>(new ParaListe(context_));
}

void ParaListe::structureChanged()
{
    addressIndexStale_ = true;
    emit events_->structureChanged();
}

void ParaListe::rebuildAddressIndex() const
{
    addressIndex_.clear();
    addressIndex_.reserve(countAll());
    for (const auto& group : paraAlleGrpListe)
        for (const auto& p : group->ParaListe) {
            const quint32 key = addressKey(p->Index, p->subindex);
            // The first in list order wins, as the linear search found it.
            if (!addressIndex_.contains(key)) addressIndex_.insert(key, p);
        }
    addressIndexStale_ = false;
}

std::shared_ptr<parameter> ParaListe::makeParameter() const
{
    return std::make_shared<parameter>(context_.get());
}

GroupList* ParaListe::listOf(QStringView kind)
{
    return const_cast<GroupList*>(std::as_const(*this).listOf(kind));
}

const GroupList* ParaListe::listOf(QStringView kind) const
{
    if (kind == QStringView(groupkind::kAll)) return &paraAlleGrpListe;
    if (kind == QStringView(groupkind::kGroup)) return &paraGruppenListe;
    if (kind == QStringView(groupkind::kSubGroup)) return &paraSubGrpListe;
    return nullptr;
}

paraGruppe* ParaListe::findParamGruppe(const QString& name, QStringView kind) const
{
    const GroupList* list = listOf(kind);
    if (!list) return nullptr;
    const QString wanted = kind == QStringView(groupkind::kAll) ? QStringView(kAllParametersGroup).toString()
                           : name.isEmpty()                     ? QStringView(kUnknownGroup).toString()
                                                                : name;
    for (const auto& group : *list)
        if (group->name == wanted) return group.get();
    return nullptr;
}

paraGruppe* ParaListe::getParamGruppe(QString& name, QStringView kind)
{
    if (name.isEmpty()) name = QStringView(kUnknownGroup).toString();
    GroupList* list = listOf(kind);
    if (!list) return nullptr;
    if (paraGruppe* found = findParamGruppe(name, kind)) return found;
    return addParamGruppe(name, kind);
}

paraGruppe* ParaListe::addParamGruppe(const QString& name, QStringView kind)
{
    GroupList* list = listOf(kind);
    if (!list) return nullptr;
    const QString groupName = kind == QStringView(groupkind::kAll)   ? QStringView(kAllParametersGroup).toString()
                              : name.isEmpty() ? QStringView(kUnknownGroup).toString()
                                               : name;
    // A new group holds no parameter yet: the address index stays as it is.
    list->append(std::make_shared<paraGruppe>(groupName, this));
    return list->last().get();
}

void ParaListe::entferneLeereGruppen()
{
    // A copy: the pump may let a window change the list.
    const GroupList groups = paraGruppenListe;
    for (const auto& group : groups) {
        if (group->ParaListe.isEmpty()) paraGruppenListe.removeOne(group);
        pacedEvents_();
    }
    structureChanged();
}

parameter* ParaListe::findInAll(const std::function<bool(const parameter&)>& match) const
{
    for (const auto& group : paraAlleGrpListe)
        for (const auto& p : group->ParaListe)
            if (match(*p)) return p.get();
    return nullptr;
}

parameter* ParaListe::getParameter(qint16 index, qint16 subindex) const
{
    return sharedParameter(index, subindex).get();
}

std::shared_ptr<parameter> ParaListe::sharedParameter(qint16 index, qint16 subindex) const
{
    if (addressIndexStale_) rebuildAddressIndex();
    const auto found = addressIndex_.constFind(addressKey(index, subindex));
    if (found == addressIndex_.constEnd()) return nullptr;
    std::shared_ptr<parameter> p = found->lock();
    if (!p || p->Index != index || p->subindex != subindex) {
        // Changed behind the list's back (removed, or its address edited).
        rebuildAddressIndex();
        const auto again = addressIndex_.constFind(addressKey(index, subindex));
        p = again == addressIndex_.constEnd() ? nullptr : again->lock();
    }
    return p;
}

parameter* ParaListe::GetParamFromAlleGrpListe(qint16 index, qint16 subindex) const
{
    return getParameter(index, subindex);
}

parameter* ParaListe::getParameterByName(const QString& objId) const
{
    return findInAll([&](const parameter& p) { return p.ObjID == objId; });
}

parameter* ParaListe::getParameterByParamName(const QString& shortName) const
{
    if (shortName.isEmpty()) return nullptr;
    return findInAll([&](const parameter& p) { return p.ShortName == shortName; });
}

bool ParaListe::getIndexSubindex(const QString& objId, qint16& index, qint16& subindex) const
{
    const auto found = internNameListe.constFind(objId.toCaseFolded());
    if (found == internNameListe.constEnd()) return false;
    const QString& address = *found;
    const auto blank = address.indexOf(u' ');
    const auto i = mapNumber(blank < 0 ? QStringView(address) : QStringView(address).left(blank));
    const auto s = mapNumber(blank < 0 ? QStringView() : QStringView(address).mid(blank + 1));
    if (!i || !s) return false;
    index = *i;
    subindex = *s;
    return true;
}

void ParaListe::adoptGroups()
{
    for (GroupList* list : {&paraAlleGrpListe, &paraGruppenListe, &paraSubGrpListe})
        for (const auto& group : *list) group->owner_ = this;
}

void ParaListe::replaceWith(ParaListe&& other)
{
    paraAlleGrpListe = std::move(other.paraAlleGrpListe);
    paraGruppenListe = std::move(other.paraGruppenListe);
    paraSubGrpListe = std::move(other.paraSubGrpListe);
    internNameListe = std::move(other.internNameListe);
    other.paraAlleGrpListe.clear();
    other.paraGruppenListe.clear();
    other.paraSubGrpListe.clear();
    other.internNameListe.clear();
    // The index other built (a reader looks its parameters up by address)
    // holds the same parameters: taken along instead of built again.
    addressIndex_ = std::move(other.addressIndex_);
    addressIndexStale_ = other.addressIndexStale_;
    other.addressIndex_.clear();
    other.addressIndexStale_ = true;
    adoptGroups();
    emit events_->structureChanged();
}

qsizetype ParaListe::countAll() const
{
    qsizetype count = 0;
    for (const auto& group : paraAlleGrpListe) count += group->ParaListe.size();
    return count;
}

std::optional<ParameterName> ParaListe::findByAddress(qint16 index, qint16 subindex) const
{
    const parameter* p = getParameter(index, subindex);
    if (!p) return std::nullopt;
    return ParameterName{p->grpname, p->ShortName, p->isHidden};
}

std::optional<double> ParaListe::receiveDeviceValue(const QString& name)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!getIndexSubindex(name, index, subindex)) return std::nullopt;
    parameter* p = getParameter(index, subindex);
    if (!p) return std::nullopt;
    p->receiveFromDevice();
    return p->wertGeraet;
}

bool ParaListe::ladeGdbDatei(const QString& path)
{
    AppState* state = context_->state;
    QByteArray bytes;
    auto error = readGdbFile(path, bytes);
    auto fresh = makeEmptySibling();
    if (!error) {
        // The window follows at a steady pace; pumping for every line read
        // would cost more than the reading.
        const GdbProgress progress = [state, this](qint32 count) {
            if (!pacedEvents_.due()) return;
            if (state && state->gMainForm) state->gMainForm->frmPrgrss().SetProgressCount(count);
            Util::letEventsRun();
        };
        error = parseGdb(bytes, *fresh, progress);
    }
    if (error) {
        if (state && state->messages)
            state->messages->show(
                MessageIcon::Critical, state->str(str::kError),
                state->str(str::kErrorReadingFile) + error->reader + path + QStringLiteral("\r\n") + error->description,
                MessageButtons::AbortRetryIgnore);
        return false;
    }
    replaceWith(std::move(*fresh));
    return true;
}

} // namespace qoma::gui
