; Two linked Game Gears run this image. The unit whose START button is held
; receives, the other sends; they pace each other over the cable.
; Receiver results: 0xC000 NMI count, 0xC001-0xC003 status at each NMI,
; 0xC010 first byte, 0xC011 NMIs before the next read of $04, 0xC012 status
; then, 0xC013 the byte then read, 0xC014 the pins after the pin-6 NMI.
; Sender result: 0xC020 (16 bits) polls of $05 while the first byte went out.
        .org 0
        di
        ld sp,0xdff0
        jp start

        .org 0x66
nmi:    push af
        push hl
        ld hl,0xc000
        inc (hl)
        ld l,(hl)
        in a,(0x05)
        ld (hl),a
        pop hl
        pop af
        retn

start:  ld hl,0xc000
        ld b,0x40
clear:  ld (hl),0
        inc hl
        djnz clear
        in a,(0x00)
        rla
        jr nc,receiver

sender: call partner_low         ; the receiver is ready
        ld a,0x10                ; transmit enable, 746 cycles a bit
        out (0x05),a
        ld a,0x5a
        out (0x03),a
        ld de,0
busy:   inc de
        in a,(0x05)
        rra
        jr c,busy
        ld (0xc020),de
        call partner_high        ; it has read the first byte
        ld a,0xc3
        out (0x03),a
        ld a,0x3c
        out (0x03),a             ; queued behind 0xC3
drain:  in a,(0x05)
        rra
        jr c,drain
        ld a,0xbe                ; pins 0 and 6 outputs
        out (0x02),a
        ld a,0x7e                ; pin 0 low: both bytes are out
        out (0x01),a
        call partner_low         ; its pin-6 interrupt is armed
        ld a,0x3e                ; pin 6 low
        out (0x01),a
        call partner_high        ; it has looked at its pins
        ld a,0x80                ; every pin an output
        out (0x02),a
        ld a,0x55
        out (0x01),a
        jr .

receiver:
        ld a,0x28                ; receive enable, interrupt on reception
        out (0x05),a
        ld a,0xfe                ; pin 0 an output
        out (0x02),a
        ld a,0x7e                ; pin 0 low: ready
        out (0x01),a
        ld a,1
        call nmis
        in a,(0x04)
        ld (0xc010),a
        ld a,0x7f                ; pin 0 high: read
        out (0x01),a
        call partner_low         ; both further bytes are out
        ld a,(0xc000)
        ld (0xc011),a
        in a,(0x05)
        ld (0xc012),a
        in a,(0x04)
        ld (0xc013),a
        ld a,0x7e                ; direction bit 7 cleared: arm pin 6
        out (0x02),a
        out (0x01),a             ; pin 0 low: armed
        ld a,3
        call nmis
        in a,(0x01)
        ld (0xc014),a
        ld a,0x7f                ; pin 0 high: looked
        out (0x01),a
        jr .

; Waits until the NMI count reaches A.
nmis:   ld hl,0xc000
1:      cp (hl)
        jr nz,1b
        ret

; Wait for the partner's pin 0, which arrives here as pin 2 (port $DD bit 0).
partner_low:
        in a,(0xdd)
        rra
        jr c,partner_low
        ret
partner_high:
        in a,(0xdd)
        rra
        jr nc,partner_high
        ret
