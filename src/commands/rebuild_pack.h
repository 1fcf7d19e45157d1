// F7: writes a compact copy of the open pack to a file the user names:
// header, every entry's data in directory order without gaps, directory at
// the end. The open pack and its in-memory directory stay as they are.
//
// The copy is written under a work name in the target's directory, made
// durable and only then renamed over the target, so a failure or a kill
// part-way leaves an existing file of the target name as it was. The work
// file is held locked for its whole life; one that a kill left is taken
// for the next rebuild into its directory, so kills leave at most one
// there (rebuild_pack.cpp, IsStaleWorkFile). An empty
// name, or a name of the open pack itself (however it is spelled, links
// included), writes nothing.
#pragma once

void RebuildPack();
