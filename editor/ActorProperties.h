// The property window's rows of a placed actor: its name and class (read
// only), location, rotation and scale, and the fields the content service
// keeps of its actors (spawn table and spawn set name of a spawn
// point, region name, radius and height of a region, a spawn set's height
// offset; the record id read only). Values are the map file's texts, read
// and written through the actor's own map properties, so the window takes
// what a map file takes. Each change is one undo step ("Edit <field>") and
// marks the actor's map changed; a text the field refuses changes nothing
// and leaves no undo step. The content service's fields of a record this user has not
// checked out are read only: its save would not send them. Main thread only.
#pragma once

// Registers the describer for every actor class.
void RegisterActorProperties();
