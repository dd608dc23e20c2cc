-- The height, in pixels of the screen, of a cutscene's black margins on screens wider than 1.95 to 1.
return { blackMarginHeight = "80" }
