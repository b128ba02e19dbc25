/*
 * Fills the shared ordered window with the subscriptions and adds the "What's new" button.
 * Subscribe tells its outcome by signal: a channel whose link is already listed is left alone, and
 * a new one goes through AppendEntry, which calls Save.
 */
#include "lists/windows/tform12.h"

#include "foundation/windows/messagebox.h"

#include <QPushButton>

TForm12::TForm12(TSubscriptionList& subscriptions)
    : TOrderedListWindow("Subscriptions", 480, 262), Subscriptions(subscriptions)
{
    Button6 = new QPushButton("What's new", this);
    Button6->setGeometry(392, 8, 80, 23);
    Button6->setToolTip("The newest videos of all subscribed channels");
    connect(Button6, &QPushButton::clicked, this, &TForm12::Button6Click);
    ListBox1->Model()->ShowKindPrefix(false);   // every row is a channel

    if (!Subscriptions.Load())
        ShowMessage(this, "Cannot open subscriptions file.");
    // Runs after a failed load too, since the window's handlers need rows to work on.
    ShowEntries(Subscriptions.Entries);
}

void TForm12::Subscribe(const TListEntry& channel)
{
    if (FindSubscription(Subscriptions.Entries, channel.Link) >= 0) {
        emit Subscribed(channel, TSubscribeOutcome::AlreadySubscribed);
        return;
    }
    const bool saved = AppendEntry(channel);
    emit Subscribed(channel, saved ? TSubscribeOutcome::Added : TSubscribeOutcome::NotSaved);
}

// The change is ignored: the list object saves itself without being told what changed.
bool TForm12::Save(const TListChange&)
{
    if (Subscriptions.Save())
        return true;
    ShowMessage(this, "Could not save subscriptions.");
    return false;
}
