#include "params/ParaListe.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "core/StringIds.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "params/GdbReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace qoma::gui {

// Parameters in blocks of a fixed size, built in place and never moved, so
// that a parameter handed out stays where it is; destroyed in the order made.
class ParaListe::ParameterStore {
public:
    ParameterStore() = default;
    ParameterStore(const ParameterStore&) = delete;
    ParameterStore& operator=(const ParameterStore&) = delete;

    ~ParameterStore()
    {
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            const std::size_t used = block + 1 == blocks_.size() ? usedInLast_ : kPerBlock;
            for (std::size_t i = 0; i < used; ++i)
                std::destroy_at(std::launder(static_cast<parameter*>(blocks_[block]->slot(i))));
        }
    }

    parameter* make(const ParameterContext* context)
    {
        if (blocks_.empty() || usedInLast_ == kPerBlock) {
            // Not value-initialised: a parameter is built in each slot as needed.
            blocks_.push_back(std::unique_ptr<Block>(new Block));
            usedInLast_ = 0;
        }
        parameter* p = new (blocks_.back()->slot(usedInLast_)) parameter(context);
        ++usedInLast_;
        return p;
    }

private:
    static constexpr std::size_t kPerBlock = 64;
    struct Block {
        alignas(parameter) std::byte bytes[kPerBlock * sizeof(parameter)];
        void* slot(std::size_t i) { return bytes + i * sizeof(parameter); }
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t usedInLast_ = 0;
};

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
    addressIndex_.reserve(static_cast<std::size_t>(countAll()));
    for (const auto& group : paraAlleGrpListe)
        for (const auto& p : group->ParaListe) addressIndex_.append(addressKey(p->Index, p->subindex), p);
    addressIndexStale_ = false;
}

std::shared_ptr<parameter> ParaListe::makeParameter() const
{
    std::shared_ptr<ParameterStore> store = store_.lock();
    if (!store) {
        store = std::make_shared<ParameterStore>();
        store_ = store;
    }
    // Shares the store's count: holding one parameter keeps its block alive.
    return std::shared_ptr<parameter>(store, store->make(context_.get()));
}

void ParaListe::indexAppended(const std::shared_ptr<parameter>& p)
{
    const bool last = !paraAlleGrpListe.isEmpty() && !paraAlleGrpListe.last()->ParaListe.isEmpty() &&
                      paraAlleGrpListe.last()->ParaListe.last() == p;
    if (!last) {
        addressIndexStale_ = true;
        return;
    }
    // p joins the index when it holds the list before p, or p is the only
    // parameter.
    if (addressIndexStale_ && !(addressIndex_.isEmpty() && countAll() == 1)) return;
    addressIndex_.append(addressKey(p->Index, p->subindex), p);
    addressIndexStale_ = false;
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
    // One pass: a search for each group removed grew with the square of
    // their number on a large drive, and left the pump to keep up.
    paraGruppenListe.removeIf([](const std::shared_ptr<paraGruppe>& group) { return group->ParaListe.isEmpty(); });
    pacedEvents_();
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

// The parameters of a load lie side by side in the order made, and a reader
// asks for them in about that order: the next one is asked into the cache
// while this one is worked on (a large drive's parameters are not in the
// cache). Only its first lines, which a reader touches first. A prefetch
// never faults, so the address need not hold a parameter.
void ParaListe::askNextIntoCache(const parameter* p)
{
    constexpr std::size_t kLineBytes = 64;
    constexpr std::size_t kFirstBytes = 192;
    const char* next = reinterpret_cast<const char*>(p) + sizeof(parameter);
    for (std::size_t offset = 0; offset < kFirstBytes; offset += kLineBytes) __builtin_prefetch(next + offset);
}

std::shared_ptr<parameter> ParaListe::sharedParameter(qint16 index, qint16 subindex) const
{
    if (addressIndexStale_) rebuildAddressIndex();
    const quint32 key = addressKey(index, subindex);
    const std::weak_ptr<parameter>* entry = addressIndex_.find(key);
    if (!entry) return nullptr;
    std::shared_ptr<parameter> p = entry->lock();
    if (!p || p->Index != index || p->subindex != subindex) {
        // Changed behind the list's back (removed, or its address edited).
        rebuildAddressIndex();
        entry = addressIndex_.find(key);
        p = entry ? entry->lock() : nullptr;
    }
    if (p) askNextIntoCache(p.get());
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
    const std::optional<quint32> found = internNameListe.find(objId.toCaseFolded());
    if (!found) return false;
    const quint32 address = *found;
    index = static_cast<qint16>(address >> 16);
    subindex = static_cast<qint16>(address & 0xffff);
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
    store_ = std::move(other.store_);
    other.store_.reset();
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
    QStringList gaps;
    QList<GdbReadError> errors;
    // The list is emptied first: a file that cannot be read leaves it empty,
    // one whose reader fails keeps what was read.
    auto fresh = makeEmptySibling();
    if (const auto unread = readGdbFile(path, bytes)) {
        errors << *unread;
    } else {
        // Events run at a steady pace; pumping for every line read would cost
        // more than the reading. The count goes to the progress window at that
        // pace too, and always for the first line and the last: the window,
        // and the status poll it holds while it counts, end the load as the
        // count of every line leaves them, however fast the file reads.
        const auto tell = [state](qint32 count) {
            if (state && state->gMainForm) state->gMainForm->frmPrgrss().SetProgressCount(count);
        };
        bool told = false;
        std::optional<qint32> untold;
        const GdbProgress progress = [&](qint32 count) {
            const bool due = pacedEvents_.due();
            if (told && !due) {
                untold = count;
                return;
            }
            told = true;
            untold.reset();
            tell(count);
            if (due) Util::letEventsRun();
        };
        errors = readGdb(bytes, *fresh, progress, &gaps);
        if (untold) tell(*untold);
    }
    replaceWith(std::move(*fresh));
    descriptionPath_ = path;
    if (state && state->messages) {
        for (const GdbReadError& error : errors)
            state->messages->show(
                MessageIcon::Critical, state->str(str::kError),
                state->str(str::kErrorReadingFile) + error.reader + path + QStringLiteral("\r\n") + error.description,
                MessageButtons::AbortRetryIgnore);
        // What loaded stays loaded; the user learns that it is not the whole
        // file: loaded as if whole, the parameters it lost would vanish
        // without a word (lost data).
        if (!gaps.isEmpty())
            state->messages->show(MessageIcon::Warning, state->str(str::kWarning),
                                  state->str(str::kDescriptionIncomplete) + QStringLiteral("\r\n\r\n") + path +
                                      QStringLiteral(":\r\n- ") + gaps.join(QStringLiteral("\r\n- ")),
                                  MessageButtons::Ok);
    }
    return errors.isEmpty();
}

} // namespace qoma::gui
