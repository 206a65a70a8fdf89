#pragma once
// One drive object, named by its parameter name, bound to one cell of the
// record grid: either the parameter list's own entry or a private copy of it,
// so that every record keeps its own user and device values although the
// drive shows all records through the same objects.

#include "params/parameter.h"

#include <QString>

#include <memory>

namespace qoma::gui {

class RecordGrid;
struct SequenceEditorState;

class tParam {
public:
    QString ObjID;
    qint16 idx = 0;
    qint16 six = 0;
    qint16 IndRow = 0;
    qint16 IndCol = 0; // with IndRow 0 as well: placed nowhere
    bool isWritable = false;
    bool isColEmptyBit = false;
    bool ReceiveChanged = false;
    bool ReceiveUsrChanged = false;

    // The bound parameter; a new empty one when none is bound.
    parameter& param();
    const parameter& param() const;
    void setParam(std::shared_ptr<parameter> p, bool ownCopy);
    bool isPrivateCopy() const { return copyMarker_ == 0; }

    // Binds the object of that name (reading it from the drive first): the
    // list's entry itself, or a private copy of it. False for an unknown name.
    bool InitParam(SequenceEditorState& editor, const QString& sNewObj, bool bNoCopyParam);
    static std::shared_ptr<parameter> CopyParameter(const parameter& fromPar);
    QString getParamDarstCollDisplay(int i = 0) const;
    QString getParamDarstCollValue(int i = 0) const;
    // Paints the bound cell when it stands in row iRow; true when it did.
    bool updateFlxCell(SequenceEditorState& editor, RecordGrid& flxgrid, int iRow) const;
    // Reads the bound object from the drive; ReceiveChanged tells whether the user value moved.
    bool receiveParam();
    bool setOrginalWertUser(SequenceEditorState& editor) const;
    bool setCopyWertUsert(double lval);
    bool userDiffersFromDevice() const;
    // The binding gave the field no value of the drive's (the drive refused
    // its read on a connection, or the parameter list has no entry for it:
    // a connect drops the objects the drive refuses), and no edit, file line
    // or transfer has given it one since: it holds the parameter list's
    // values, or an empty parameter's, none of its record's.
    bool noValueGiven() const { return noValueAtBinding_ && !userDiffersFromDevice(); }
    void valueGiven() { noValueAtBinding_ = false; }

private:
    mutable std::shared_ptr<parameter> param_;
    double copyMarker_ = 0; // -1: the list's own entry
    bool noValueAtBinding_ = false;
};

} // namespace qoma::gui
