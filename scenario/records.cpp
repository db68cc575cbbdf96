// The one instance of each fixed record, zero-filled at program start.
#include "scenario/records.h"

ScriptStore gScript;
ScreenTint gTint;
LayerSlot gLayers[kLayers];
ActorSlot gActors[kActors];
NameBox gNameBox;
MusicState gMusic;
ResumeState gResume;
FixedResources gResources;
SystemSave gSystemSave;
ChapterTitle gChapterTitle;
int gStateCode;
int gInputLatch;
int gWaitResult;
char gKeyBuffer[256];
PointerPosition gPointer;
