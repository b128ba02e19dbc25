#pragma once
// The Subscriptions window: the subscribed channels in the user's order, kept in the file
// "subscriptions" (the bookmarks' list file form), with the Bookmarks window's Delete, Up,
// Down and filter, and "What's new". Rows show the channel's name; a double click or Return
// emits EntryChosen (from TOrderedListWindow) with the channel, whose page is to open in a
// new tab.

#include "lists/subscriptions.h"
#include "lists/windows/orderedlistwindow.h"

class QPushButton;

class TForm12 : public TOrderedListWindow {   // Subscriptions
    Q_OBJECT
public:
    // Loads the list ("Cannot open subscriptions file." when it exists but cannot be read).
    explicit TForm12(TSubscriptionList& subscriptions);
    // S+: appends and saves unless already there; emits Subscribed.
    void Subscribe(const TListEntry& channel);

    void Button6Click() { emit WhatsNewRequested(); }   // "What's new"

    QPushButton* Button6 = nullptr;

signals:
    void WhatsNewRequested();   // the "What's new" button
    // For a short note beside S+.
    void Subscribed(const TListEntry& channel, TSubscribeOutcome outcome);

protected:
    // A few hundred channels: saved at once, on this thread, so S+ knows the outcome. A
    // failure says "Could not save subscriptions.".
    bool Save(const TListChange& change) override;

private:
    TSubscriptionList& Subscriptions;
};
