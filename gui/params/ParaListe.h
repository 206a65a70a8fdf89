#pragma once
// The parameter list: the parameters of the connected device type in groups
// of three kinds, and the map from parameter names to object addresses. The
// program holds one (gParaListe); a description file load fills it.

#include "core/Wait.h"
#include "core/services/ParameterListServices.h"
#include "params/AddressIndex.h"
#include "params/ParameterEvents.h"
#include "params/ParameterNames.h"
#include "params/paraGruppe.h"
#include "params/parameter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace qoma::gui {

namespace groupkind {
inline constexpr char16_t kAll[] = u"ALLPAR";
inline constexpr char16_t kGroup[] = u"GRUPPE";
inline constexpr char16_t kSubGroup[] = u"SUBGRP";
} // namespace groupkind

inline constexpr char16_t kAllParametersGroup[] = u"Alle Parameter";
inline constexpr char16_t kUnknownGroup[] = u"unknown";

using GroupList = QList<std::shared_ptr<paraGruppe>>;

class ParaListe : public ParameterListServices {
public:
    explicit ParaListe(ParameterContext context = {});
    ~ParaListe() override;
    ParaListe(const ParaListe&) = delete;
    ParaListe& operator=(const ParaListe&) = delete;

    GroupList paraAlleGrpListe;
    GroupList paraGruppenListe;
    GroupList paraSubGrpListe;
    // Case-folded name -> the parameter's address, index in the high and
    // subindex in the low 16 bits (as addressKey packs it).
    ParameterNames internNameListe;

    void entferneLeereGruppen();
    parameter* getParameter(qint16 index, qint16 subindex) const;
    // The same, shared as the groups hold it: for code that adds the
    // parameter to a further group.
    std::shared_ptr<parameter> sharedParameter(qint16 index, qint16 subindex) const;
    parameter* getParameterByName(const QString& objId) const;
    parameter* getParameterByParamName(const QString& shortName) const;
    // The group of that name and kind, created when missing (the description
    // file reader builds the list with it); an empty name is "unknown".
    paraGruppe* getParamGruppe(QString& name, QStringView kind);
    // The same without creating anything: lookups leave the list as it is.
    paraGruppe* findParamGruppe(const QString& name, QStringView kind) const;
    // A new group of that name and kind, appended without looking for one:
    // for a reader that knows the list has none of that name yet.
    paraGruppe* addParamGruppe(const QString& name, QStringView kind);
    bool getIndexSubindex(const QString& objId, qint16& index, qint16& subindex) const;
    parameter* GetParamFromAlleGrpListe(qint16 index, qint16 subindex) const;
    // An address as one number: the index in the high 16 bits.
    static quint32 addressKey(qint16 index, qint16 subindex)
    {
        return (quint32(quint16(index)) << 16) | quint16(subindex);
    }

    // Loads a description file in place of the list's content: what its
    // section readers read, each failure reported (the list is empty when
    // the file cannot be read), and what the file's text shows of a cut.
    // True when every section read without a failure.
    bool ladeGdbDatei(const QString& path);
    // The description file the list was last loaded from (empty: none).
    const QString& descriptionPath() const { return descriptionPath_; }

    // An empty list with the same context, for a reader to fill.
    std::unique_ptr<ParaListe> makeEmptySibling() const;
    // A new parameter that reaches the drive through this list's context.
    // The parameters one list makes are kept side by side in blocks and
    // share one reference count: the memory of a large list goes at once,
    // when its last parameter is no longer held.
    std::shared_ptr<parameter> makeParameter() const;
    // Tells the list that p was just appended, last in list order, to its
    // "Alle Parameter" groups. A reader that tells it of each parameter it
    // makes keeps the address index up to date as it goes, instead of a walk
    // over the whole list at the first lookup.
    void indexAppended(const std::shared_ptr<parameter>& p);
    // Takes over the whole content of other (groups, parameters, name map).
    void replaceWith(ParaListe&& other);
    // The number of parameters in the groups of "Alle Parameter".
    qsizetype countAll() const;

    // The change notifications of this list's parameters and structure.
    ParameterEvents& events() const { return *events_; }
    // Tells the windows that groups or parameters were added or removed; the
    // list's own methods do it, code that edits the group lists directly
    // calls it afterwards (the address index is rebuilt on the next lookup).
    void structureChanged();
    // The pump of the list's long loops (a load, the removal of what the
    // drive does not have): events run at a steady pace, not at every step.
    Util::PacedEvents& pacedEvents() const { return pacedEvents_; }

    const ParameterContext& context() const { return *context_; }
    // The device link its parameters use, set once the link exists (the link
    // itself needs the list).
    void setObjectAccess(ObjectAccessServices* access) { context_->access = access; }
    AppState* state() const { return context_->state; }

    // Parameter list services.
    std::optional<ParameterName> findByAddress(qint16 index, qint16 subindex) const override;
    std::optional<double> receiveDeviceValue(const QString& name) override;

private:
    class ParameterStore;

    explicit ParaListe(std::shared_ptr<ParameterContext> context);
    GroupList* listOf(QStringView kind);
    const GroupList* listOf(QStringView kind) const;
    parameter* findInAll(const std::function<bool(const parameter&)>& match) const;
    void adoptGroups();
    void rebuildAddressIndex() const;
    static void askNextIntoCache(const parameter* p);

    // Shared so that parameters and the lists a reader builds keep pointing
    // at the same context when their content moves here.
    std::shared_ptr<ParameterContext> context_;
    // Owned here; a sibling a reader fills reports nothing until it is taken over.
    std::unique_ptr<ParameterEvents> events_;
    // Address -> the first parameter of "Alle Parameter" there. Checked on
    // every hit and rebuilt when stale, since the group lists are public.
    mutable AddressIndex addressIndex_;
    mutable bool addressIndexStale_ = true;
    mutable Util::PacedEvents pacedEvents_;
    // Where makeParameter puts the next parameter; not owned: the parameters
    // keep it alive.
    mutable std::weak_ptr<ParameterStore> store_;
    QString descriptionPath_;
};

} // namespace qoma::gui
