"""Training pipeline of the shipped similarity model (E10.bin, vocabulary.json)."""
