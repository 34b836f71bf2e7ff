// A folder the layering does not place.
