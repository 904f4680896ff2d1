/* The sample cards of tests/data/sample-cards.json, compiled into the test programs. */
    .section .rdata,"dr"
    .globl sampleCardsJson
    .globl sampleCardsJson_end
sampleCardsJson:
    .incbin "sample-cards.json"
sampleCardsJson_end:
