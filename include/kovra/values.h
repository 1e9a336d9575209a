#ifndef KOVRA_VALUES_H
#define KOVRA_VALUES_H

// One equipment item's values, read once for any number of picks. A values object
// holds its own copy of a values text; a pick through it chooses exactly the rule that
// CKovraComponent::GetFile, GetCondition and GetItemByResult choose for that text, but
// each parameter name's value is looked for in the text only the first time any pick
// asks for it, and kept. Ask one item of many components, or many items of one
// component, without reading a text again; the batch members do many picks in one call.
//
// Threads and failure as in kovra/kovra.h: a pick uses the values object and the
// component (or components), so neither is used from another thread while it runs;
// picks change what the values object keeps, never what it gives. No member throws;
// the constructors throw std::bad_alloc as creating the object itself would.
//
// Example: CKovraValues item("Size=4.5, Type=\"Globe\""); item.GetFile(valves, &status)
// and item.GetFile(flanges, &status) read Size and Type once between them.

#include "kovra/export.h"
#include "kovra/kovra.h"

class KOVRA_API CKovraValues {
public:
    // Null values: every pick gives status 1.
    CKovraValues();
    // As the default constructor, then SetText(text); throws std::bad_alloc when the copy cannot be made.
    explicit CKovraValues(const char* text);
    // Frees the copy and what the picks found.
    virtual ~CKovraValues();
    CKovraValues(const CKovraValues&) = delete;
    CKovraValues& operator=(const CKovraValues&) = delete;

    // Replaces the values by a copy of text (null allowed); false, leaving null values, when memory runs out.
    bool SetText(const char* text);
    // The text as set; null for null values.
    const char* GetText() const;

    // The first rule of the component whose condition holds for these values; null for null values, no match or when memory runs out.
    CKovraComponentItem* GetItemByResult(CKovraComponent& component);
    // The file of that rule; status as CKovraComponent::GetFile gives it (may be null); null with status 2 when memory runs out.
    const char* GetFile(CKovraComponent& component, int* status);
    // The condition text of that rule; status as for GetFile.
    const char* GetCondition(CKovraComponent& component, int* status);

    // files[i] and statuses[i] as GetFile gives them for components[i] (statuses may be null): a null component, like a pick that runs out of memory, gives null with status 2; nothing for a null files or a count below 1.
    void GetFiles(CKovraComponent* const* components, int count, const char** files, int* statuses);
    // files[i] and statuses[i] as values[i]->GetFile(component) gives them (statuses may be null); a null values[i] gives null with status 1; the rest as the other GetFiles.
    static void GetFiles(CKovraComponent& component, CKovraValues* const* values, int count, const char** files,
                         int* statuses);

private:
    friend class CKovraPickTrace;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif
