// The pictures, icons and texts reach the program through Qt's resource system; this file
// only gives the library a body.
